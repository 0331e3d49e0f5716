// A pattern on POSIX systems: the C library's own regular expressions.
#include "course/support/pattern.h"

#include <regex.h>

namespace course {

// Holds the compiled regex_t, so the header does not need <regex.h>.
struct Pattern::Compiled {
    regex_t re{};
};

Pattern::Pattern(const std::string& pattern) : compiled_(std::make_unique<Compiled>())
{
    // When compilation fails, the object is dropped, so ok() is false and match() always fails;
    // regfree is then never called on it.
    if (regcomp(&compiled_->re, pattern.c_str(), REG_EXTENDED) != 0)
        compiled_.reset();
}

Pattern::~Pattern()
{
    if (compiled_)
        regfree(&compiled_->re);
}

bool Pattern::ok() const
{
    return compiled_ != nullptr;
}

bool Pattern::match(const std::string& text, std::vector<std::string>* groups) const
{
    // Room for the whole match and 7 groups; when `groups` is given, it is set to exactly 7
    // strings, empty for a group that took no part. c_str() ends the text at its first NUL byte.
    regmatch_t m[8];
    if (!compiled_ || regexec(&compiled_->re, text.c_str(), 8, m, 0) != 0)
        return false;
    if (groups != nullptr) {
        groups->clear();
        for (std::size_t i = 1; i < 8; ++i) {
            groups->push_back(m[i].rm_so < 0
                                  ? std::string()
                                  : text.substr(static_cast<std::size_t>(m[i].rm_so),
                                                static_cast<std::size_t>(m[i].rm_eo - m[i].rm_so)));
        }
    }
    return true;
}

}  // namespace course
