// File names in messages, quoted as a shell would need them, so that a name
// holding a newline or a terminal's escape shows as text and can be pasted
// back into a command.
#pragma once

#include <string>
#include <string_view>

// `name` as it is when the shell needs no quotes for it; otherwise in single
// quotes, or double quotes around a single quote; a control character, or a
// byte that is no UTF-8, as $'\n' or $'\033' between quoted runs:
// 'a'$'\n''b'.
std::string ShellQuoted(std::string_view name);
