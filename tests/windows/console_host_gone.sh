# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Waits, at most 30 s, until wine's console host has let go of this terminal. conhost.exe
# holds the terminal beside the program and puts the terminal's settings back only as it
# ends itself, which may be a moment after the program has ended; what is recorded of the
# terminal before that is wine's raw mode, not what the program left.
tty=$(tty) || exit 0
host_alive() {
  ps -t "${tty#/dev/}" -o stat=,comm= |
    awk '$1 !~ /^Z/ && $2 == "conhost.exe" { alive = 1 } END { exit !alive }'
}
for _ in $(seq 600); do
  host_alive || exit 0
  sleep 0.05
done
echo "wine's console host never let go of the terminal" >&2
