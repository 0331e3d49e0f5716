// A pattern on Windows, which has no regcomp(): std::regex in the same
// grammar.
#include "course/support/pattern.h"

#include <regex>

namespace course {

namespace {

// std::regex matches by recursion, a call per character: past this a line
// could use up the stack.
constexpr std::size_t longest_text = 4096;

}  // namespace

struct Pattern::Compiled {
    std::regex re;
};

Pattern::Pattern(const std::string& pattern)
{
    try {
        compiled_ = std::make_unique<Compiled>(Compiled{std::regex(pattern, std::regex::extended)});
    } catch (const std::regex_error&) {
        compiled_.reset();
    }
}

Pattern::~Pattern() = default;

bool Pattern::ok() const
{
    return compiled_ != nullptr;
}

bool Pattern::match(const std::string& text, std::vector<std::string>* groups) const
{
    std::smatch m;
    if (!compiled_ || text.size() > longest_text)
        return false;
    try {
        if (!std::regex_search(text, m, compiled_->re))
            return false;
    } catch (const std::regex_error&) {
        return false;
    }
    if (groups != nullptr) {
        groups->clear();
        for (std::size_t i = 1; i < 8; ++i)
            groups->push_back(i < m.size() && m[i].matched ? m[i].str() : std::string());
    }
    return true;
}

}  // namespace course
