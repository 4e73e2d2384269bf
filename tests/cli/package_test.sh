#!/usr/bin/env bash
# The Debian package: built from the build tree by CPack, unpacked into a scratch root, and run
# from there; its dependencies, desktop entries, metadata, file types and completion checked.
# Usage: package_test.sh BUILD_DIR
set -u
build=$(realpath "$1")
source "$(dirname "$(realpath "$0")")/checks.sh"
quietly() { "$@" >/dev/null 2>&1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >cpack.log 2>&1; st=$?
check "cpack builds the package" status_is $st 0
deb=$(ls "$work"/out/vortexflow_*_amd64.deb 2>/dev/null | head -1)
check "one package file" test -f "$deb"
dpkg-deb -x "$deb" root
usr=$work/root/usr

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6charts6 libgomp1 zlib1g qt6-qpa-plugins; do
  check "depends on $library" contains "$depends" "$library"
done
check "the version is the project's" status_is "$(dpkg-deb -f "$deb" Version)" \
  "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
for file in bin/roomflow bin/shelterflow bin/roomflow-cli bin/shelterflow-cli \
            share/doc/vortexflow/copyright share/mime/packages/vortexflow.xml \
            share/icons/hicolor/scalable/apps/roomflow.svg \
            share/icons/hicolor/48x48/apps/shelterflow.png \
            share/bash-completion/completions/roomflow-cli \
            share/man/man1/roomflow-cli.1.gz share/man/man1/shelterflow-cli.1.gz; do
  check "installs $file" test -s "$usr/$file"
done
# Nothing points back into the build tree.
for program in roomflow shelterflow roomflow-cli shelterflow-cli; do
  check "$program has no build-tree path" test -z "$(readelf -d "$usr/bin/$program" | grep -E 'RPATH|RUNPATH')"
done

# The installed tools run on their own.
out=$("$usr/bin/shelterflow-cli" run --max-time 0.1 --json 2>/dev/null); st=$?
check "installed shelterflow-cli runs" status_is $st 0
check "installed shelterflow-cli reports the end time" status_is "$(jq -r .CurTime <<<"$out")" 0.1
check "installed roomflow-cli says its version" status_is "$("$usr/bin/roomflow-cli" --version)" \
  "roomflow-cli $(dpkg-deb -f "$deb" Version)"
page=$(zcat "$usr/share/man/man1/shelterflow-cli.1.gz" 2>/dev/null)
check "the manual page names the tool" contains "$page" ".TH SHELTERFLOW-CLI"
check "the manual page has every command" contains "$page" "\\-\\-replicas"

for program in roomflow shelterflow; do
  check "$program.desktop is valid" quietly desktop-file-validate "$usr/share/applications/$program.desktop"
  check "$program metadata is valid" \
    quietly appstreamcli validate --no-net "$usr/share/metainfo/org.vortexflow.$program.metainfo.xml"
done

# File types: the two programs' vortex files share the extension and are told apart by their
# first bytes; the pulsation file by its extension.
update-mime-database "$usr/share/mime" >/dev/null 2>&1
"$usr/bin/roomflow-cli" run --max-time 0.01 --out room.evt --pulse-points 1,1 --pulse-file p.pls >/dev/null 2>&1
"$usr/bin/shelterflow-cli" run --max-time 0.01 --out shelter.evt >/dev/null 2>&1
type_of() { XDG_DATA_DIRS=$usr/share:/usr/share gio info -a standard::content-type "$1" 2>/dev/null |
  sed -n 's/.*standard::content-type: //p'; }
check "a room file's type" status_is "$(type_of room.evt)" application/x-roomflow-vortex
check "a shelter file's type" status_is "$(type_of shelter.evt)" application/x-shelterflow-vortex
cp shelter.evt shelter.vrt
check "a shelter file under the other extension" status_is "$(type_of shelter.vrt)" application/x-shelterflow-vortex
check "a pulsation file's type" status_is "$(type_of p.pls)" application/x-roomflow-pulsation
for program in roomflow shelterflow; do
  check "$program opens its files" contains "$(grep ^MimeType= "$usr/share/applications/$program.desktop")" "x-$program-vortex"
done

# Completion: the commands, then a command's options.
complete_words() {
  bash -c 'source /usr/share/bash-completion/bash_completion
           source "$1"; shift
           COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
           _vortexflow_cli; printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$usr/share/bash-completion/completions/roomflow-cli" "$@"
}
export PATH=$usr/bin:$PATH
check "completes the commands" contains "$(complete_words roomflow-cli pu)" pulsation
check "completes a command's options" contains "$(complete_words shelterflow-cli conc --rec)" --records
summary
