#!/bin/bash
# Builds the Debian package from a build tree, unpacks it into a temporary
# root and checks the installed files there: desktop entry, metainfo, manual
# pages, completion, lintian, and both programs run from the unpacked
# /opt/kelvador, also read-only as an unprivileged user.
#   check_package.sh BUILD_DIR VERSION
# Exit status 77 (skipped) only on a system without the Debian package tools.
set -euo pipefail
# The tools below speak and warn in the caller's locale; one that is named but
# not installed makes man warn "can't set the locale". Check in a locale every
# system has.
export LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE=

build=$1
version=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in dpkg dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool: not a Debian system"; exit 77; }
done
for tool in cpack desktop-file-validate appstreamcli man lintian setpriv file; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
done

tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
# The unprivileged user must reach the unpacked programs and its home.
chmod 755 "$tmp"

echo "== cpack"
cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$tmp/out/kelvador_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb") in: $(ls "$tmp/out")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dep in fonts-liberation2 fonts-dejavu-core fonts-league-mono libqt6core6 libqt6widgets6 libqt6charts6; do
    [[ ,$depends, == *[\ ,]${dep}[\ ,\(]* ]] || fail "Depends lacks $dep"
done

root=$tmp/root
dpkg-deb -x "$deb" "$root"
opt=$root/opt/kelvador
share=$root/usr/share
desktop=$share/applications/org.example.kelvador.desktop
metainfo=$share/metainfo/org.example.kelvador.metainfo.xml
for f in "$opt/kelvador" "$opt/kelvador-sim" "$opt/help.html" "$opt/docs/balance.html" "$opt/data/civs.txt" \
    "$opt/data/techs.txt" "$opt/data/images/na.jpg" "$desktop" "$metainfo" \
    "$share/icons/hicolor/scalable/apps/kelvador.svg" \
    "$share/man/man6/kelvador.6.gz" "$share/man/man6/kelvador-sim.6.gz" \
    "$share/bash-completion/completions/kelvador-sim" \
    "$share/doc/kelvador/copyright" "$share/doc/kelvador/changelog.gz"; do
    [[ -f $f ]] || fail "missing ${f#"$root"}"
done
for size in 16 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x$size/apps/kelvador.png
    file "$png" | grep -q "PNG image data, $size x $size," || fail "${png#"$root"}: $(file -b "$png")"
done
for program in kelvador kelvador-sim; do
    [[ $(readlink "$root/usr/bin/$program") == /opt/kelvador/$program ]] ||
        fail "/usr/bin/$program does not link to /opt/kelvador/$program"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$share/doc/kelvador/copyright" || fail "copyright is not machine-readable"

echo "== desktop-file-validate"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop entry: $out"
[[ -z $out ]] || fail "desktop entry: $out"
grep -qx 'Categories=Game;StrategyGame;' "$desktop" || fail "desktop entry categories"

echo "== appstreamcli validate"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "metainfo does not validate"
grep -q "<release version=\"${version%.*}\"" "$metainfo" || fail "metainfo lacks release ${version%.*}"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "metainfo license"

echo "== man -l"
for page in kelvador kelvador-sim; do
    text=$(MANWIDTH=80 man --warnings -l "$share/man/man6/$page.6.gz" 2>"$tmp/man.err")
    [[ ! -s $tmp/man.err ]] || { cat "$tmp/man.err"; fail "$page(6) renders with warnings"; }
    grep -q "^ *$page - " <<<"$text" || fail "$page(6) has no NAME line"
    grep -q "XDG_STATE_HOME" <<<"$text" || fail "$page(6) does not name the report's folder"
done

echo "== lintian"
# Errors fail; warnings and notes are shown.
status=0
lintian --fail-on error "$deb" >"$tmp/lintian.txt" 2>&1 || status=$?
grep -v '^running with root privileges' "$tmp/lintian.txt" || true
[[ $status -eq 0 ]] || fail "lintian reports errors"

echo "== programs from the unpacked /opt tree"
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$opt/kelvador" --version) == "kelvador $version" ]] ||
    fail "kelvador --version"
[[ $("$opt/kelvador-sim" --version) == "kelvador-sim $version" ]] || fail "kelvador-sim --version"
"$opt/kelvador-sim" --list >"$tmp/list.txt" || fail "kelvador-sim --list"
civ=$(head -n 1 "$tmp/list.txt")
unit=$(sed -n '2s/^  //p' "$tmp/list.txt")
[[ -n $civ && -n $unit ]] || fail "--list shows no civilization with a unit"

echo "== bash completion"
bash -n "$share/bash-completion/completions/kelvador-sim" || fail "completion script syntax"
[[ -f /usr/share/bash-completion/bash_completion ]] || fail "bash-completion is missing (tools/setup.sh installs it)"
# Completes civilizations and a side's units from --list of the unpacked program.
complete_line() { # WORDS...: the words of the line, the last one being completed
    bash -c 'source /usr/share/bash-completion/bash_completion
        source "$1"
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMP_POINT=${#COMP_LINE}
        _kelvador_sim "$1" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$share/bash-completion/completions/kelvador-sim" "$@"
}
lower=${civ,,}
civs=$(complete_line "$opt/kelvador-sim" --civ1 "${lower:0:1}")
grep -qxF "$civ" <<<"$civs" || fail "--civ1 completion lacks $civ: $civs"
units=$(complete_line "$opt/kelvador-sim" --civ2 "$lower" --unit2 "")
grep -qxF "${unit// /\\ }" <<<"$units" || fail "--unit2 completion lacks $unit: $units"

echo "== balance rules"
# The shipped rules travel with the data they describe, and it keeps them.
"$opt/kelvador-sim" check "$opt/data/balance.rules" >"$tmp/check.txt" ||
    fail "the installed data breaks its balance rules: $(grep -v '^pass' "$tmp/check.txt")"

echo "== battles"
battle=(--civ1 "$civ" --unit1 "$unit" --civ2 "$civ" --unit2 "$unit" --qty2 5)

# The unpacked folder is the caller's and writable: the report stays beside the program.
"$opt/kelvador-sim" "${battle[@]}" >"$tmp/run.txt" || fail "battle in the /opt tree"
grep -qxF "Report: $opt/battledetail.txt" "$tmp/run.txt" || fail "report place: $(cat "$tmp/run.txt")"
grep -q '^Date : ' "$opt/battledetail.txt" || fail "no report beside the program"
rm "$opt/battledetail.txt"

echo "== read-only program folder, unprivileged user"
chmod -R a-w "$opt"
mkdir -p "$tmp/home" "$tmp/state" "$tmp/runtime"
chmod 700 "$tmp/runtime"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
    chown nobody "$tmp/home" "$tmp/state" "$tmp/runtime"
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
run() { # HOME XDG_STATE_HOME PROGRAM ARGS...
    local home=$1 state=$2
    shift 2
    "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" ${state:+XDG_STATE_HOME="$state"} \
        XDG_RUNTIME_DIR="$tmp/runtime" QT_QPA_PLATFORM=offscreen "$@"
}

run "$tmp/home" "$tmp/state" "$opt/kelvador-sim" "${battle[@]}" >"$tmp/run.txt" ||
    fail "battle as an unprivileged user: $(cat "$tmp/run.txt")"
report=$tmp/state/kelvador/battledetail.txt
grep -qxF "Report: $report" "$tmp/run.txt" || fail "report place: $(cat "$tmp/run.txt")"
grep -q '^Date : ' "$report" || fail "no report in \$XDG_STATE_HOME/kelvador"
[[ ! -e $opt/battledetail.txt ]] || fail "a report was written into the program folder"
[[ $(id -u) -ne 0 || $(stat -c %U "$report") == nobody ]] || fail "report not written by nobody"

# Without XDG_STATE_HOME: ~/.local/state/kelvador, created with its parents.
run "$tmp/home" "" "$opt/kelvador-sim" "${battle[@]}" >"$tmp/run.txt" ||
    fail "battle without XDG_STATE_HOME: $(cat "$tmp/run.txt")"
grep -q '^Date : ' "$tmp/home/.local/state/kelvador/battledetail.txt" ||
    fail "no report in ~/.local/state/kelvador: $(cat "$tmp/run.txt")"

# The window writes to the same place.
rm "$report"
run "$tmp/home" "$tmp/state" "$opt/kelvador" --screenshot "$tmp/state/shot.png" --simulate ||
    fail "the window did not come up from the read-only folder"
grep -q '^Date : ' "$report" || fail "the window wrote no report in \$XDG_STATE_HOME/kelvador"

echo "PASS: $(basename "$deb")"
