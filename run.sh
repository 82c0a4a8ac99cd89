#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on a demo account
# set. The program folder of the demo is ./demo-home unless CHENGLAN_HOME says
# otherwise. Without a display the demo is shown through the command line.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
export CHENGLAN_HOME=${CHENGLAN_HOME:-$PWD/demo-home}
cli=build/src/cli/chenglan-cli
if [ -z "$("$cli" --format csv set list | tail -n +2)" ]; then
  "$cli" set create --name "演示公司" --year "$(date +%Y)" --month 1
  new=$("$cli" --format csv set list | sed -n 2p | cut -d, -f1)
  "$cli" --set "$new" --user 管理员 --password "" --date "$(date +%Y)-01-15" \
    voucher add --attachments 1 --line "1001,提取备用金,500.00,0" --line "1002001,提取备用金,0,500.00"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Program folder: $CHENGLAN_HOME — log in as 管理员 with an empty password."
  exec build/src/app/chenglan --home "$CHENGLAN_HOME"
fi
code=$("$cli" --format csv set list | sed -n 2p | cut -d, -f1)
"$cli" --set "$code" --user 管理员 --password "" login
"$cli" --set "$code" --user 管理员 --password "" chart list --level 1
"$cli" --set "$code" --user 管理员 --password "" voucher list
echo
echo "No display: shown through the command line. Program folder: $CHENGLAN_HOME"
echo "Try: $cli --help"
