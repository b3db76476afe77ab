#!/usr/bin/env bash
# Runs each shell example of the README's counter section, as written there,
# on a small book whose counts are known, and checks its answer.
# Usage: readme_examples_test.sh BUILD_FOLDER
set -euo pipefail
export LC_ALL=C.UTF-8  # so that ${#word} counts characters
build=$(cd "$1" && pwd)
readme=$(cd "$(dirname "$0")/.." && pwd)/README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export PATH="$build:$PATH"

# A line of the list: the word padded to 20 characters, two blanks, the count
# in at least three places.
line() { printf '%s%*s  %3s\n' "$1" $((20 - ${#1} > 0 ? 20 - ${#1} : 0)) '' "$2"; }
repeat() { for ((i = 0; i < $2; ++i)); do printf '%s ' "$1"; done; }

cd "$work"
{ repeat the 1001; repeat Hello 1000; repeat world 5; repeat и 3; repeat слово 2; echo knowledge; } >book.txt
printf 'и мир\n' >more.txt
gzip -k book.txt

# The examples, each with its answer.
declare -A expected
expected["tallyvane-count -s count book.txt | head"]=$(line the 1001; line hello 1000; line world 5; line и 3; line слово 2; line knowledge 1)
expected["tallyvane-count -q book.txt | awk '\$2 > 1000'"]=$(line the 1001)
expected["tallyvane-count book.txt | grep '^hello '"]=$(line hello 1000)
expected["tallyvane-count -f tsv --stop-words=ru -s count *.txt"]=$(printf 'the\t1001\nhello\t1000\nworld\t5\nслово\t2\nмир\t1\nknowledge\t1')
expected["tallyvane-count -f json --top=20 -s count book.txt"]=$(printf '%s\n' '{"total": 2012, "shown": 6, "words": [' \
  '  {"word": "the", "count": 1001},' '  {"word": "hello", "count": 1000},' '  {"word": "world", "count": 5},' \
  '  {"word": "и", "count": 3},' '  {"word": "слово", "count": 2},' '  {"word": "knowledge", "count": 1}' ']}')
expected["zcat book.txt.gz | tallyvane-count --min 5 -s alpha"]=$(line knowledge 1)
expected["tallyvane-count --context=Knowledge book.txt"]=$(printf '1:rld world world world и и и слово слово \tknowledge\t\u21b5')
expected["tallyvane-count --ngrams=2 -s count book.txt | head -3"]=$(line 'the the' 1000; line 'hello hello' 999; line 'world world' 4)
# слово's two places see и 6 times and world 3 times within 5 words: MI = log2(6·2012 / (2·3·10)).
expected["tallyvane-count --collocates=слово -f tsv book.txt"]=$(printf 'и\t6\t3\t7.65\t2.44\t65.66\nworld\t3\t5\t5.92\t1.70\t21.44')

# The README's examples: the indented lines of the counter's section, less
# their comments.
mapfile -t examples < <(sed -n '/^counts the files/,/^- The list/p' "$readme" |
  sed -n 's/^    \(.*[^ ]\) *# .*$/\1/p' | sed 's/ *$//')
[ ${#examples[@]} -eq ${#expected[@]} ] || fail "the README shows ${#examples[@]} examples, this test knows ${#expected[@]}"
for example in "${examples[@]}"; do
  [ -n "${expected[$example]+set}" ] || fail "an example this test does not know: $example"
  got=$(bash -o pipefail -c "$example" 2>/dev/null) || fail "failed: $example"
  [ "$got" = "${expected[$example]}" ] || fail "$example printed:
$got
instead of:
${expected[$example]}"
done
echo "${#examples[@]} examples give the right answers"
