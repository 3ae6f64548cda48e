#!/usr/bin/env bash
# Starts a CUPS scheduler (unless one runs) with a cups-pdf queue "pf16-pdf",
# the tests' default printer (PRINTER=pf16-pdf); its PDFs land in
# /var/spool/cups-pdf/pf16/<user>.
# A second queue "pf16-rejecting" refuses every job, for the tests of a
# printer that reports an error. Safe to run again and from several test
# programs at once. Needs root or sudo.
set -euo pipefail

queue=pf16-pdf
rejecting=pf16-rejecting
outroot=/var/spool/cups-pdf/pf16

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "cups.sh: needs root or sudo" >&2; exit 1; }
  sudo="sudo -n"
fi
for tool in cupsd lpadmin lpstat cupsaccept cupsenable cupsreject; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
    { echo "cups.sh: $tool is missing (packages cups, cups-client)" >&2; exit 1; }
done
[ -x /usr/lib/cups/backend/cups-pdf ] ||
  { echo "cups.sh: the cups-pdf backend is missing (package printer-driver-cups-pdf)" >&2; exit 1; }
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -r "$ppd" ] || ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd

# One run at a time.
exec 9>/tmp/pf16-cups-setup.lock
flock -w 120 9

running() { lpstat -r 2>/dev/null | grep -q "is running"; }

if ! running; then
  $sudo mkdir -p /run/cups
  $sudo /usr/sbin/cupsd
  for _ in $(seq 1 100); do
    running && break
    sleep 0.1
  done
  running || { echo "cups.sh: the CUPS scheduler did not start" >&2; exit 1; }
fi

# Where the queue writes: one folder per user under a known root.
$sudo mkdir -p "$outroot"
$sudo chmod 1777 "$outroot"
conf="$(mktemp)"
cat >"$conf" <<CONF
Out $outroot/\${USER}
Label 1
Grp lpadmin
UserUMask 0022
CONF
# cups-pdf reads /etc/cups/cups-pdf-<name>.conf for a device cups-pdf:/<name>.
$sudo install -m 0644 "$conf" /etc/cups/cups-pdf-pf16.conf
rm -f "$conf"
# Pages of earlier runs go after a day.
$sudo find "$outroot" -name '*.pdf' -mmin +1440 -delete 2>/dev/null || true

if ! lpstat -p "$queue" >/dev/null 2>&1; then
  $sudo lpadmin -p "$queue" -v cups-pdf:/pf16 -P "$ppd" -E 2>/dev/null
fi
$sudo lpadmin -p "$queue" -v cups-pdf:/pf16
$sudo cupsenable "$queue"
$sudo cupsaccept "$queue"
# The tests print to the queue through PRINTER=pf16-pdf; the machine's own
# default printer is left alone unless it has none.
if lpstat -d 2>&1 | grep -q "no system default"; then
  $sudo lpadmin -d "$queue"
fi

if ! lpstat -p "$rejecting" >/dev/null 2>&1; then
  $sudo lpadmin -p "$rejecting" -v cups-pdf:/pf16 -P "$ppd" -E 2>/dev/null
fi
$sudo cupsreject -r "pf16 test queue that refuses jobs" "$rejecting"

PRINTER="$queue" lpstat -d | grep -q "$queue" ||
  { echo "cups.sh: $queue cannot be the tests' default printer" >&2; exit 1; }
echo "cups.sh: queue $queue ready for the tests, PDFs in $outroot/$(id -un)"
