// The difference between what a program wrote and what its case expects:
// common start and end trimmed to their context, the rest paired by a
// longest common subsequence.
#include "course/sessions/difference.h"

#include "course/support/text.h"

#include <algorithm>

namespace course {

// Compares line lists, not bytes: equal leading lines (head) and equal trailing lines (tail) are
// taken off first, and only the lines between them are paired, which keeps the table below small
// when most of the output matches.
std::vector<DiffLine> difference(std::string_view expected, std::string_view written)
{
    const auto a = lines_of(expected);
    const auto b = lines_of(written);
    std::vector<DiffLine> out;
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    // Each bound subtracts head, so the tail never reaches back into lines already counted as
    // head; with a = [x] and b = [x, x], head is 1 and tail stays 0.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const std::size_t from = head > 2 ? head - 2 : 0;
    const std::size_t n = a.size() - head - tail;
    const std::size_t m = b.size() - head - tail;
    if (from > 0)
        out.push_back({DiffLine::Skipped, {}});
    for (std::size_t i = from; i < head; ++i)
        out.push_back({DiffLine::Same, a[i]});
    // Above four million cells (two thousand lines on each side), the table is not built and every
    // differing line is listed, expected ones first.
    if (n * m > 4000000) {  // too long to pair up: all of each
        for (std::size_t i = 0; i < n; ++i)
            out.push_back({DiffLine::Expected, a[head + i]});
        for (std::size_t j = 0; j < m; ++j)
            out.push_back({DiffLine::Written, b[head + j]});
    } else {
        // common[i][j] is the length of the longest common subsequence of the middle lines of a
        // from i and of b from j; filling from the end means every cell reads only cells already
        // set.
        std::vector<std::vector<unsigned>> common(n + 1, std::vector<unsigned>(m + 1, 0));
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                common[i][j] = a[head + i] == b[head + j]
                                   ? common[i + 1][j + 1] + 1
                                   : std::max(common[i + 1][j], common[i][j + 1]);
        std::size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                out.push_back({DiffLine::Same, a[head + i]});
                ++i, ++j;
            } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
                out.push_back({DiffLine::Expected, a[head + i++]});
            } else {
                out.push_back({DiffLine::Written, b[head + j++]});
            }
        }
    }
    // The tail lines are equal on both sides, so they are read from a; at most two are shown, and
    // a Skipped marker closes the list when more were hidden.
    const std::size_t shown_tail = std::min<std::size_t>(tail, 2);
    for (std::size_t k = 0; k < shown_tail; ++k)
        out.push_back({DiffLine::Same, a[a.size() - tail + k]});
    if (tail > shown_tail)
        out.push_back({DiffLine::Skipped, {}});
    return out;
}

}  // namespace course
