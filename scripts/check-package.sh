#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made, and fails on any
# problem found:
#   - the file name is <package>_<version>_<arch>.deb of its control fields;
#   - it holds exactly the expected files, owned by root, with 0755 folders,
#     0755 programs and 0644 other files; no library, header, test or
#     benchmark;
#   - Depends is not empty and is what dpkg-shlibdeps computes from the
#     programs;
#   - the programs are stripped and carry no RPATH or RUNPATH;
#   - desktop-file-validate and appstreamcli validate --no-net report nothing
#     on the desktop entry and the metainfo;
#   - lintian reports no error (its warnings are listed);
#   - the PNG icons have their sizes, the manual pages and the changelog are
#     gzip -9n files, the sample installation is complete;
#   - `dudaz --version` and `dudazcli --version` of the package print its
#     version, dudazcli lints a sample project and the bash completion offers
#     what the program has.
#
#   scripts/check-package.sh dist/dudaz_<version>_amd64.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if (($# != 1)) || [[ ! -f $1 ]]; then
  echo "usage: scripts/check-package.sh dist/dudaz_<version>_<arch>.deb" >&2
  exit 2
fi
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
"$here/scripts/install-deps.sh" --packaging >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root"

status=0
fail() {
  echo "check-package: $*" >&2
  status=1
}
pass() { echo "ok: $*"; }

id=org.dudaz.Dudaz
package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
echo "== $package $version $arch: $(du -k "$deb" | cut -f1) KiB, $(du -sk "$root" | cut -f1) KiB installed"

# The file name.
[[ $package == dudaz ]] || fail "the package is called $package, not dudaz"
[[ $(basename "$deb") == "${package}_${version}_${arch}.deb" ]] ||
  fail "the file is $(basename "$deb"), not ${package}_${version}_${arch}.deb"

# The files: exactly the expected ones, nothing outside the known folders.
listing=$scratch/listing
dpkg-deb -c "$deb" >"$listing"
paths=$scratch/paths
awk '{print $6}' "$listing" | sed 's|^\./|/|; s|/$||' | sed '/^$/d' | sort >"$paths"
expected=(
  /usr/bin/dudaz
  /usr/bin/dudazcli
  /usr/share/man/man1/dudaz.1.gz
  /usr/share/man/man1/dudazcli.1.gz
  "/usr/share/applications/$id.desktop"
  "/usr/share/icons/hicolor/scalable/apps/$id.svg"
  "/usr/share/metainfo/$id.metainfo.xml"
  /usr/share/bash-completion/completions/dudazcli
  /usr/share/doc/dudaz/copyright
  /usr/share/doc/dudaz/changelog.gz
  /usr/share/dudaz/sample/qlt/local/manager/local_dudaz.ini
  /usr/share/dudaz/sample/qlt/local/manager/local_qlt_settings.ini
  /usr/share/dudaz/sample/qlt/local/starts
  /usr/share/dudaz/sample/qlt/system/projects.ini
  /usr/share/dudaz/sample/qlt/usersguide/ugquillet.htb
  /usr/share/dudaz/sample/samples/projects/userguide/quilhtm.ini
  /usr/share/dudaz/sample/samples/projects/refmanual/quilrtf.ini
  /usr/share/dudaz/sample/samples/projects/quickhelp/quilchm.ini
)
sizes=(16 22 24 32 48 64 128 256)
for n in "${sizes[@]}"; do
  expected+=("/usr/share/icons/hicolor/${n}x${n}/apps/$id.png")
done
for p in "${expected[@]}"; do
  grep -qxF "$p" "$paths" || fail "missing: $p"
done
allowed='^/usr(/bin(/dudaz|/dudazcli)?|/share(/man(/man1(/dudaz\.1\.gz|/dudazcli\.1\.gz)?)?|/applications(/'"$id"'\.desktop)?|/icons(/hicolor(/scalable(/apps(/'"$id"'\.svg)?)?|/[0-9]+x[0-9]+(/apps(/'"$id"'\.png)?)?)?)?|/metainfo(/'"$id"'\.metainfo\.xml)?|/bash-completion(/completions(/dudazcli)?)?|/doc(/dudaz(/copyright|/changelog\.gz)?)?|/dudaz(/sample(/.*)?)?)?)?$'
unexpected=$(grep -vE "$allowed" "$paths" || true)
[[ -z $unexpected ]] || fail "files that do not belong in the package:"$'\n'"$unexpected"
sample_root=/usr/share/dudaz/sample
stray=$(grep -E '\.(a|o|h|hpp|so)$|_test$|_bench$|/common/bin|/CMakeFiles/' "$paths" || true)
[[ -z $stray ]] || fail "libraries, headers, tests or build files in the package:"$'\n'"$stray"
# The sample installation is the source tree's, file for file (the help book
# packed at build time besides).
while IFS= read -r -d '' f; do
  rel=${f#"$here/sample/"}
  grep -qxF "$sample_root/$rel" "$paths" || fail "sample file missing: $sample_root/$rel"
done < <(find "$here/sample/qlt" "$here/sample/samples" -type f -print0)

# Owner and modes.
while read -r mode owner _ _ _ path _; do
  path=${path#.}
  path=${path%/}
  [[ -n $path ]] || path=/
  [[ $owner == root/root ]] || fail "$path is owned by $owner"
  case $mode in
  d*) [[ $mode == drwxr-xr-x ]] || fail "folder $path has mode $mode" ;;
  -*)
    if [[ $path == /usr/bin/* ]]; then
      [[ $mode == -rwxr-xr-x ]] || fail "program $path has mode $mode"
    else
      [[ $mode == -rw-r--r-- ]] || fail "file $path has mode $mode"
    fi
    ;;
  *) fail "$path is neither a folder nor a file ($mode)" ;;
  esac
done <"$listing"
pass "$(grep -c . "$paths") paths, owners and modes"

# Depends: not empty, and what dpkg-shlibdeps computes from the programs.
depends=$(dpkg-deb -f "$deb" Depends)
if [[ -z $depends ]]; then
  fail "Depends is empty"
else
  mkdir -p "$scratch/shlibs/debian"
  touch "$scratch/shlibs/debian/control"
  computed=$(cd "$scratch/shlibs" && dpkg-shlibdeps -O "$root/usr/bin/dudaz" "$root/usr/bin/dudazcli" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
  norm() { tr ',' '\n' | sed 's/^ *//; s/ *$//' | sed '/^$/d' | sort; }
  if [[ $(norm <<<"$depends") != "$(norm <<<"$computed")" ]]; then
    fail "Depends is not what dpkg-shlibdeps computes"$'\n'"  package:  $depends"$'\n'"  computed: $computed"
  else
    pass "Depends: $depends"
  fi
fi

# The programs: stripped, no RPATH.
for program in dudaz dudazcli; do
  f=$root/usr/bin/$program
  file -b "$f" | grep -q ', stripped' || fail "$program is not stripped: $(file -b "$f")"
  if readelf -d "$f" | grep -qE '\((RPATH|RUNPATH)\)'; then
    fail "$program carries an RPATH: $(readelf -d "$f" | grep -E 'RPATH|RUNPATH')"
  fi
done

# Desktop entry and metainfo: the validators say nothing.
out=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1) || fail "desktop-file-validate failed"
if [[ -n $out ]]; then fail "desktop-file-validate: $out"; else pass "desktop-file-validate"; fi
out=$(appstreamcli validate --no-net --no-color "$root/usr/share/metainfo/$id.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate failed"
if grep -qE '^[EWIP]: ' <<<"$out"; then
  fail "appstreamcli validate:"$'\n'"$out"
else
  pass "appstreamcli validate: $(tail -n 1 <<<"$out")"
fi
grep -qF "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release $version"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not launch $id.desktop"
# The menu entry starts the packaged program with the file it is given, and
# names the packaged icon.
grep -qxF 'Exec=dudaz %f' "$root/usr/share/applications/$id.desktop" || fail "the desktop entry's Exec is not dudaz %f"
grep -qxF "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry's Icon is not $id"

# lintian: no error; the warnings are shown.
lintian_out=$scratch/lintian
if ! lintian --fail-on error --tag-display-limit 0 "$deb" >"$lintian_out" 2>&1; then
  fail "lintian reports errors"
fi
if [[ -s $lintian_out ]]; then
  echo "lintian:"
  sed 's/^/  /' "$lintian_out"
fi
if grep -q '^E: ' "$lintian_out"; then
  fail "lintian errors above"
else
  pass "lintian: no error, $(grep -c '^W: ' "$lintian_out" || true) warnings"
fi

# Icons, compressed files, the help book.
for n in "${sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${n}x${n}/apps/$id.png
  [[ -f $png ]] || continue
  file -b "$png" | grep -q "PNG image data, $n x $n," || fail "$png is not a $n x $n PNG: $(file -b "$png")"
done
for gz in usr/share/man/man1/dudaz.1.gz usr/share/man/man1/dudazcli.1.gz usr/share/doc/dudaz/changelog.gz; do
  [[ -f $root/$gz ]] || continue
  gzip -t "$root/$gz" || fail "$gz is no gzip file"
  # -n: no name and no time stamp in the header.
  file -b "$root/$gz" | grep -qE 'was "|last modified: [A-Z]' && fail "$gz carries a name or a time: $(file -b "$root/$gz")"
  [[ $gz == *changelog.gz ]] && { zcat "$root/$gz" | head -n 1 | grep -qF "dudaz ($version)" ||
    fail "the changelog's latest entry is not $version"; }
done
for page in dudaz dudazcli; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -qF ".SH NAME" || fail "$page.1.gz is no manual page"
done
file -b "$root$sample_root/qlt/usersguide/ugquillet.htb" | grep -q 'Zip archive' || fail "ugquillet.htb is no zip"

# The programs of the package run and print its version.
for program in dudaz dudazcli; do
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version 2>&1) ||
    fail "$program --version failed: $got"
  [[ $got == "$program $version" ]] || fail "$program --version printed \"$got\", not \"$program $version\""
done
pass "dudaz --version and dudazcli --version print $version"

# dudazcli of the package lints a project of the packaged sample (findings
# are there on purpose: exit 1; 2 would be bad usage or unreadable input).
mkdir -p "$scratch/home"
lint_status=0
(cd "$scratch/home" && HOME=$scratch/home tesselhome=$root$sample_root \
  "$root/usr/bin/dudazcli" lint "$root$sample_root/samples/projects/userguide/quilhtm.ini" >"$scratch/lint" 2>&1) ||
  lint_status=$?
if ((lint_status > 1)); then
  fail "dudazcli lint on the packaged sample ended with $lint_status:"$'\n'"$(head -n 20 "$scratch/lint")"
else
  pass "dudazcli lint on the packaged sample: status $lint_status, $(grep -c . "$scratch/lint" || true) lines"
fi

# The packaged bash completion offers what the packaged dudazcli has.
bash "$here/tests/packaging/completion_test.sh" "$root/usr/bin/dudazcli" \
  "$root/usr/share/bash-completion/completions/dudazcli" || fail "the bash completion"

if ((status == 0)); then
  echo "check-package: $(basename "$deb") passed every check"
fi
exit $status
