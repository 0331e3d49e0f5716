// The names nearest to a mistyped one, and the "did you mean" said of them.
#include "course/advice/names.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace course {

namespace {

// Lowers each byte through unsigned char, so a byte above 127 reaches tolower as a non-negative
// value; both the typed name and each candidate pass through here, which makes every match ignore
// case.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Levenshtein distance, a byte a letter (names are ASCII).
std::size_t distance(const std::string& a, const std::string& b)
{
    // Keeps one row of the edit table: before row i is done, row[j] is the distance between the
    // first i-1 letters of a and the first j of b, and diagonal holds the old row[j-1]; "cat"
    // against "cart" ends with row[4] = 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            // Takes the cheapest of dropping a letter, adding one, or changing one, where a change
            // costs nothing if the letters are equal.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

// Ranks each name: its edit distance if it is close, 40 or 50 if one name contains the other, or
// 60 plus a prefix distance; "colr" against "colour_name" misses the first two tests, but against
// "colo" it is 1 edit, so it ranks 61.
std::vector<std::string> nearest_names(std::string_view typed,
                                       const std::vector<std::string>& names)
{
    const std::string t = lower(typed);
    std::vector<std::tuple<std::size_t, std::size_t, std::string>> near;  // rank, order, name
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string n = lower(names[k]);
        std::size_t d = distance(t, n);
        // Close means at most two edits, or edits at most a third of the name's length, such as 3
        // edits in a 9-letter name.
        bool is_near = d <= 2 || d * 3 <= n.size();
        if (!is_near && t.size() >= 3 &&
            (n.find(t) != std::string::npos || t.find(n) != std::string::npos)) {
            is_near = true;
            // A name that begins with the typed text ranks 40 and any other containment ranks 50,
            // behind close edit matches of ordinary length.
            d = n.rfind(t, 0) == 0 ? 40 : 50;
        }
        if (!is_near && t.size() >= 3) {
            // A name begun and mistyped: near the start of a name.
            d = distance(t, n.substr(0, t.size()));
            if (d * 3 <= t.size()) {
                is_near = true;
                // Adding 60 puts a mistyped start behind every containment match.
                d += 60;
            }
        }
        if (is_near)
            near.emplace_back(d, k, names[k]);
    }
    // Tuples sort by rank and then by position in names, so names of equal rank keep the order the
    // caller gave.
    std::sort(near.begin(), near.end());
    std::vector<std::string> out;
    for (std::size_t i = 0; i < near.size() && i < 3; ++i)
        out.push_back(std::get<2>(near[i]));
    return out;
}

// Joins at most three names with ", " and gives both the English and the Russian sentence, each
// beginning with a space so it can follow another one; with no near name it returns an empty Text.
Text did_you_mean(std::string_view typed, const std::vector<std::string>& names)
{
    std::string near;
    for (const std::string& n : nearest_names(typed, names))
        near += (near.empty() ? "" : ", ") + n;
    if (near.empty())
        return {};
    return {" Did you mean: " + near + "?", " Может быть, вы имели в виду: " + near + "?"};
}

}  // namespace course
