// The list of programs the configure wrote (programs.list), read, and
// whether it is still up to date with lessons/programs.txt and my/.
#include "course/programs/catalog.h"

#include "course/support/files.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <system_error>

#ifndef COURSE_CATALOG_FILE
#error "COURSE_CATALOG_FILE must name the list the configure writes (cmake/programs.cmake)"
#endif

namespace course {

namespace {

// Splits a record at every '|', with no escaping, so no field can hold a bar. For example, "a||b"
// gives "a", "", "b", and a line without a bar gives one field. The result is never empty, which
// lets parse_catalog read f[0] unchecked.
std::vector<std::string> fields_of(std::string_view line)
{
    std::vector<std::string> fields;
    for (;;) {
        const auto bar = line.find('|');
        fields.emplace_back(line.substr(0, bar));
        if (bar == std::string_view::npos)
            return fields;
        line.remove_prefix(bar + 1);
    }
}

// Every fault is reported as file:line: with words in both languages and the advice to configure
// again, since the configure writes this list; it never returns.
[[noreturn]] void broken(const std::string& file, int line, const Text& what)
{
    const std::string where = file + ":" + std::to_string(line) + ": ";
    throw CatalogError({where + what.en + "; configure the build again",
                        where + what.ru + "; настройте сборку заново"});
}

namespace fs = std::filesystem;

struct Stamp {
    bool exists = false;
    fs::file_time_type time;
};

// Any filesystem error, not only a missing file, gives exists false with a default time, which
// must then not be compared; the error code keeps it from throwing.
Stamp stamp_of(const std::string& path)
{
    std::error_code ec;
    const fs::file_time_type time = fs::last_write_time(path, ec);
    if (ec)
        return {};
    return {true, time};
}

// What DIR/*/FILE finds now, as DIR/SUB/FILE, sorted; only a SUB that the
// rule admits, as the configure found them.
std::vector<std::string> scan(const std::string& course_dir, const std::string& pattern,
                              const NameRule& rule)
{
    std::vector<std::string> found;
    const auto star = pattern.find("/*/");
    if (star == std::string::npos)
        return found;
    const std::string dir = pattern.substr(0, star);
    const std::string file = pattern.substr(star + 3);
    const std::string at = course_dir + "/";
    std::error_code ec;
    // An error opening or advancing the directory ends the loop with what was found so far, so a
    // missing DIR scans as empty.
    for (fs::directory_iterator it(at + dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string sub = it->path().filename().string();
        if (!rule.admits(sub))
            continue;
        std::string path = dir;
        path.append("/").append(sub).append("/").append(file);
        // A plain file named SUB, or a subfolder without FILE, is left out.
        if (stamp_of(at + path).exists)
            found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

struct NameRule::Pattern {
    std::regex re;
};

// The pattern is read as a POSIX extended expression; a bad one throws std::regex_error here,
// which parse_catalog turns into a fault. Copies of a rule share the compiled expression.
NameRule::NameRule(const std::string& pattern, Text breaks)
    : re_(std::make_shared<const Pattern>(Pattern{std::regex(pattern, std::regex::extended)})),
      breaks_(std::move(breaks))
{
}

// A rule with no expression admits nothing, and regex_match needs the whole name to match, not a
// part of it.
bool NameRule::admits(std::string_view name) const
{
    // Checked first: std::regex matches by recursion, a call per character,
    // and a long enough name would run it out of stack.
    return re_ != nullptr && name.size() <= longest &&
           std::regex_match(name.begin(), name.end(), re_->re);
}

const Program* Catalog::find(std::string_view name) const
{
    for (const Program& p : programs)
        if (p.name == name)
            return &p;
    return nullptr;
}

const OwnProgram* Catalog::find_own(std::string_view name) const
{
    for (const OwnProgram& p : own)
        if (p.name == name)
            return &p;
    return nullptr;
}

bool Catalog::is_reserved(std::string_view name) const
{
    return std::find(reserved.begin(), reserved.end(), name) != reserved.end();
}

const Exercise* Catalog::find_exercise(std::string_view name) const
{
    for (const Exercise& e : exercises)
        if (e.name == name)
            return &e;
    return nullptr;
}

// Course programs come first, then own ones, in list order with duplicates kept.
std::vector<std::string> Catalog::names() const
{
    std::vector<std::string> all;
    all.reserve(programs.size() + own.size());
    for (const Program& p : programs)
        all.push_back(p.name);
    for (const OwnProgram& p : own)
        all.push_back(p.name);
    return all;
}

// A name that is no course program is placed under own_dir whether or not an own record names it:
// "demo" with own_dir "my" gives "my/demo".
std::string Catalog::dir_of(std::string_view name) const
{
    if (const Program* p = find(name))
        return p->dir;
    return own_dir + "/" + std::string(name);
}

// Records are applied in file order. A places record must come before program records, and an
// exercises record before exercise records, for their directories to be right. Blank and '#' lines
// are skipped but still counted, so each fault names its true line.
Catalog parse_catalog(std::string_view text, const std::string& file)
{
    Catalog c;
    Text error;
    bool placed = false, ruled = false;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no newline at the end, npos consumes the rest and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = fields_of(line);
        const std::string& kind = f[0];
        // n counts the kind too, so the message gives the fields after it: "places|a" fails
        // expect(3) as "2 fields, not 1".
        auto expect = [&](std::size_t n) {
            if (f.size() == n)
                return;
            const std::string want = std::to_string(n - 1), has = std::to_string(f.size() - 1);
            Text said{"a ", "полей в записи "};
            said.en.append(kind).append(" record has ").append(want).append(" fields, not ");
            said.ru.append(kind).append(" должно быть ").append(want).append(", а их ");
            said.en += has;
            said.ru += has;
            broken(file, number, said);
        };
        if (kind == "error") {
            if (f.size() < 3 || (f[1] != "en" && f[1] != "ru"))
                broken(file, number,
                       {"an error record names no language", "в записи error не назван язык"});
            // The text is all that follows the second bar and may hold bars itself: "error|en|a|b"
            // stores "a|b". A later record in one language replaces an earlier one.
            const std::string_view text = line.substr(kind.size() + f[1].size() + 2);
            (f[1] == "en" ? error.en : error.ru) = std::string(text);
        } else if (kind == "places") {
            expect(3);
            c.list_file = f[1];
            // This is the list's path without its last part: "lessons/programs.txt" gives
            // "lessons", and a bare file name gives an empty directory.
            c.lessons_dir =
                f[1].substr(0, f[1].rfind('/') == std::string::npos ? 0 : f[1].rfind('/'));
            c.own_dir = f[2];
            placed = true;
        } else if (kind == "rule") {
            expect(4);
            try {
                c.rule = NameRule(f[1], {f[2], f[3]});
            } catch (const std::regex_error&) {
                broken(file, number,
                       {"the name rule is no regular expression",
                        "правило имён — не регулярное выражение"});
            }
            ruled = true;
        } else if (kind == "program") {
            expect(5);
            if (f[2] != "lesson" && f[2] != "qt")
                broken(file, number,
                       {"the kind '" + f[2] + "' is neither lesson nor qt",
                        "вид '" + f[2] + "' — ни lesson, ни qt"});
            // Before any places record, lessons_dir is empty and the directory is the bare name.
            const std::string dir = c.lessons_dir.empty() ? f[1] : c.lessons_dir + "/" + f[1];
            c.programs.push_back({f[1],
                                  dir,
                                  f[2] == "qt" ? ProgramKind::Qt : ProgramKind::Lesson,
                                  {f[3], f[4]},
                                  true});
        } else if (kind == "exercises") {
            expect(2);
            c.exercise_list = f[1];
            c.exercises_dir =
                f[1].substr(0, f[1].rfind('/') == std::string::npos ? 0 : f[1].rfind('/'));
        } else if (kind == "exercise") {
            expect(5);
            if (c.exercise_list.empty())
                broken(file, number,
                       {"an exercise record before the exercises record",
                        "запись exercise раньше записи exercises"});
            c.exercises.push_back({f[1], c.exercises_dir + "/" + f[1], f[2], {f[3], f[4]}});
        } else if (kind == "unbuilt") {
            expect(2);
            // Only programs already read are marked; one recorded after this line stays built.
            for (Program& p : c.programs)
                if (p.name == f[1])
                    p.built = false;
        } else if (kind == "own") {
            expect(4);
            OwnProgram p{f[1], c.own_dir + "/" + f[1], f[2], OwnProgram::State::Built};
            if (f[3] == "other")
                p.state = OwnProgram::State::OtherTarget;
            else if (f[3] == "none")
                p.state = OwnProgram::State::NoTarget;
            else if (f[3] == "taken")
                p.state = OwnProgram::State::Taken;
            else if (f[3] != "built")
                broken(file, number,
                       {"the state '" + f[3] + "' is none of built, other, none, taken",
                        "состояние '" + f[3] + "' — ни одно из built, other, none, taken"});
            c.own.push_back(std::move(p));
        } else if (kind == "reserved") {
            expect(2);
            c.reserved.push_back(f[1]);
        } else if (kind == "input") {
            expect(2);
            c.inputs.push_back(f[1]);
        } else if (kind == "scan") {
            expect(2);
            c.scans.push_back({f[1], {}});
        } else if (kind == "found") {
            expect(2);
            if (c.scans.empty())
                broken(
                    file, number,
                    {"a found record before any scan", "запись found раньше всякой записи scan"});
            c.scans.back().found.push_back(f[1]);
        } else {
            broken(file, number,
                   {"unknown record '" + kind + "'", "неизвестная запись '" + kind + "'"});
        }
    }
    // Error records outrank every other check: once the whole file is read, their words are thrown
    // as they stand, with no file or line.
    if (!error.en.empty() || !error.ru.empty())
        throw CatalogError(error);
    // The fault names the last line read; a missing places record is reported before a missing
    // rule.
    if (!placed || !ruled)
        broken(file, number,
               placed ? Text{"no name rule", "нет правила имён"}
                      : Text{"no places record", "нет записи places"});
    // Sorted to match scan, which returns its list sorted.
    for (Catalog::Scan& s : c.scans)
        std::sort(s.found.begin(), s.found.end());
    return c;
}

std::string catalog_file(const std::string& build_dir)
{
    // COURSE_CATALOG_FILE must be a string literal, pasted onto build_dir.
    return build_dir + "/" COURSE_CATALOG_FILE;
}

Catalog read_catalog(const std::string& build_dir)
{
    const std::string file = catalog_file(build_dir);
    if (!stamp_of(file).exists)
        throw CatalogError({file + ": there is no such file; configure the build",
                            file + ": такого файла нет; настройте сборку"});
    return parse_catalog(read_file(file), file);
}

// The list is stale when it is missing or unparsable, when an input file is newer than it, or when
// a scan now finds another set of folders than the configure did.
bool catalog_current(const std::string& build_dir, const std::string& course_dir)
{
    const std::string file = catalog_file(build_dir);
    const Stamp list = stamp_of(file);
    if (!list.exists)
        return false;
    Catalog c;
    try {
        c = parse_catalog(read_file(file), file);
    } catch (const CatalogError&) {
        return false;
    }
    const std::string at = course_dir + "/";
    for (const std::string& input : c.inputs) {
        // An input that no longer exists does not count as a change.
        const Stamp s = stamp_of(at + input);
        if (s.exists && s.time > list.time)
            return false;
    }
    for (const Catalog::Scan& s : c.scans)
        if (scan(course_dir, s.pattern, c.rule) != s.found)
            return false;
    return true;
}

}  // namespace course
