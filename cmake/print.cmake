# The print layer submits its pages to CUPS itself, so that a printer that
# refuses a job is reported. It loads CUPS with the first print.
find_package(Cups REQUIRED)
target_include_directories(pf16core PRIVATE ${CUPS_INCLUDE_DIR})
pf16_load_at_run_time(CUPS ${CUPS_LIBRARIES})
