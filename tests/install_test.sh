#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the Debian package,
# then checks what they hold and runs the counter from each.
# Usage: install_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/tallyvane bin/tallyvane-count \
    share/applications/tallyvane.desktop \
    share/icons/hicolor/scalable/apps/tallyvane.svg \
    share/icons/hicolor/16x16/apps/tallyvane.png share/icons/hicolor/256x256/apps/tallyvane.png \
    share/man/man1/tallyvane.1.gz share/man/man1/tallyvane-count.1.gz \
    share/doc/tallyvane/copyright share/doc/tallyvane/changelog.gz \
    share/bash-completion/completions/tallyvane-count \
    share/tallyvane/stopwords/ru.txt share/tallyvane/stopwords/en.txt \
    share/tallyvane/lemmas/ru.txt share/tallyvane/lemmas/en.txt; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$prefix/share/applications/tallyvane.desktop" || fail "desktop entry"
for page in "$prefix"/share/man/man1/*.1.gz; do
  mandoc -T lint -W warning "$page" || fail "man page $page"
done
bash -n "$prefix/share/bash-completion/completions/tallyvane-count" || fail "completion script"

# An installed program keeps its settings in the user's configuration
# folder, and tells that it is installed by its data folder beside bin/.
[ -d "$prefix/bin/../share/tallyvane" ] || fail "no data folder beside bin/"

# The installed counter finds its stop-word lists in the data folder.
text='The cat and the dog и кот'
counted=$(printf '%s' "$text" | "$prefix/bin/tallyvane-count" -q -f tsv -s alpha --stop-words=en --stop-words=ru)
[ "$counted" = "$(printf 'cat\t1\ndog\t1\nкот\t1')" ] || fail "installed counter printed: $counted"
# And its lemma lists, where WordNet is installed.
if [ -f /usr/share/wordnet/index.noun ]; then
  counted=$(printf 'his cats' | "$prefix/bin/tallyvane-count" -q -f tsv -s alpha --lang=en --lemmas)
  [ "$counted" = "$(printf 'cat\t1\nhe\t1')" ] || fail "installed counter's lemmas: $counted"
fi
# ...and hands a chart to its chart program, which finds them too.
printf '%s' "$text" | env -u DISPLAY "$prefix/bin/tallyvane-count" -q --chart=top --stop-words=ru -o "$work/top.svg" ||
  fail "installed counter drew no chart"
grep -q '>cat</text>' "$work/top.svg" || fail "installed counter's chart lacks its words"

# The package: its files, its worked-out dependencies, and the counter run from it.
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack"
deb=$(ls "$work"/package/tallyvane_*.deb)
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/tallyvane ./usr/bin/tallyvane-count ./usr/share/applications/tallyvane.desktop \
    ./usr/share/man/man1/tallyvane-count.1.gz ./usr/share/tallyvane/stopwords/ru.txt ./usr/share/tallyvane/lemmas/en.txt \
    ./usr/share/doc/tallyvane/copyright ./usr/share/doc/tallyvane/changelog.gz; do
  grep -qF " $file" <<<"$contents" || fail "not in the package: $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
# Every library from the binaries, as dpkg-shlibdeps finds it; the dictionaries recommended.
for library in libicu libqt6widgets6 libqt6svg6 libstdc++6 libhunspell; do
  grep -q "$library" <<<"$depends" || fail "no dependency on $library: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in hunspell-ru wordnet-base; do
  grep -q "$package" <<<"$recommends" || fail "$package not recommended: $recommends"
  ! grep -q "$package" <<<"$depends" || fail "$package is a dependency: $depends"
done
dpkg-deb -x "$deb" "$work/unpacked"
counted=$(printf '%s' "$text" | "$work/unpacked/usr/bin/tallyvane-count" -q -f tsv -s alpha --stop-words=en)
[ "$counted" = "$(printf 'cat\t1\ndog\t1\nи\t1\nкот\t1')" ] || fail "packaged counter printed: $counted"
# Debian's checks of a package, where lintian is installed.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" 2>&1 | grep -v '^running with root privileges' || true
  lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian finds errors or warnings"
fi
echo "installed files, package and counters as expected"
