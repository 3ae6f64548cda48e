# The print layer submits its pages to CUPS itself, so that a printer that
# refuses a job is reported.
find_package(Cups REQUIRED)
target_link_libraries(pf16core PUBLIC Cups::Cups)
