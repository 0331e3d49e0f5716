// A POSIX extended regular expression, as the hints' table writes its
// patterns (hints.txt): compiled once, matched against a line of a
// compiler's messages. On POSIX systems it is the C library's regcomp(); on
// Windows it is std::regex in its POSIX extended grammar, which matches by
// recursion, so a line longer than 4 KiB never matches there.
//
// Nothing here throws but std::bad_alloc: a pattern that does not compile
// is one that is not ok() and matches nothing. A Pattern may be matched from
// several threads at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace course {

class Pattern {
public:
    explicit Pattern(const std::string& pattern);
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // Whether the pattern compiled.
    bool ok() const;
    // Whether it matches somewhere in `text`; `groups` gets the first seven
    // parenthesised parts (empty where a part took no part in the match).
    bool match(const std::string& text, std::vector<std::string>* groups = nullptr) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace course
