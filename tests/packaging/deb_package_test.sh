#!/bin/sh
# Builds the Debian package from the built tree and checks what it holds: the
# programs, the desktop entry and its icon, the declared dependencies, and
# that the command line runs from the unpacked package alone.
# Usage: deb_package_test.sh BUILD_DIR WITH_GUI(0|1)
set -eu
build=$1
gui=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/chenglan-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/chenglan_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no chenglan_*.deb was made"

dpkg-deb --contents "$deb" >"$work/contents"
expect() { grep -q " \./$1\$" "$work/contents" || { cat "$work/contents" >&2; fail "missing $1"; }; }
expect usr/bin/chenglan-cli
[ "$gui" = 1 ] && expect usr/bin/chenglan
expect usr/share/applications/chenglan.desktop
expect usr/share/icons/hicolor/scalable/apps/chenglan.svg

depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsqlcipher libxlsxwriter fonts-noto-cjk; do
    echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
[ "$gui" = 1 ] && { echo "$depends" | grep -q libqt6widgets6 || fail "Depends lacks Qt: $depends"; }

dpkg-deb -x "$deb" "$work/root"
desktop="$work/root/usr/share/applications/chenglan.desktop"
for line in "Exec=chenglan" "Icon=chenglan" "Name\[zh_CN\]=澄岚会计" "Categories=Office;Finance;"; do
    grep -q "^$line" "$desktop" || fail "the desktop entry lacks $line"
done
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi

# The unpacked command line makes an account set with nothing of the build tree.
"$work/root/usr/bin/chenglan-cli" --home "$work/home" set create --name 测试 --year 2026 \
    >"$work/create.log" 2>&1 || { cat "$work/create.log" >&2; fail "chenglan-cli set create"; }
"$work/root/usr/bin/chenglan-cli" --home "$work/home" --format csv set list | grep -q "^X001,测试," ||
    fail "chenglan-cli set list"
echo "ok: $(basename "$deb")"
