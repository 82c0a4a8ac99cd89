#!/usr/bin/env bash
# Installs what is missing, builds, and shows a demo account set. The program
# folder of the demo is ./demo-home unless CHENGLAN_HOME says otherwise.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
export CHENGLAN_HOME=${CHENGLAN_HOME:-$PWD/demo-home}
cli=build/src/cli/chenglan-cli
if [ -z "$("$cli" --format csv set list | tail -n +2)" ]; then
  "$cli" set create --name "演示公司" --year "$(date +%Y)" --month 1
fi
code=$("$cli" --format csv set list | sed -n 2p | cut -d, -f1)
"$cli" --set "$code" --user 管理员 --password "" login
"$cli" --set "$code" --user 管理员 --password "" chart list --level 1
echo
echo "Program folder: $CHENGLAN_HOME (account sets in data/, settings in Config.ini)"
echo "Try: $cli --help"
