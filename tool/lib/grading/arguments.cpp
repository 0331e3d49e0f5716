// grade's command line (grade.h).
#include "course/grading/grade.h"

namespace course {

// Accepts both --csv=FILE and --csv FILE, and likewise for --html. Any other argument starting
// with '-' and longer than one character is refused. The remaining arguments are paths: the first
// is the exercise and the rest are submissions, and fewer than two paths throws the usage text.
GradeRequest parse_grade_arguments(const std::vector<std::string>& args, const Text& usage)
{
    GradeRequest request;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // When there is no '=', option is the whole argument, so the size test below picks the
        // next argument as the value.
        const std::string option = a.substr(0, a.find('='));
        std::string* target = option == "--csv"    ? &request.csv
                              : option == "--html" ? &request.html
                                                   : nullptr;
        if (target != nullptr) {
            if (a.size() > option.size())
                *target = a.substr(option.size() + 1);
            else if (i + 1 < args.size())
                *target = args[++i];
            // An empty value, as in "--csv=", is refused.
            if (target->empty())
                throw GradeUsage(
                    {option + " needs a file name", "после " + option + " нужно имя файла"});
        } else if (a.size() > 1 && a[0] == '-') {
            throw GradeUsage(
                {"grade has no option '" + a + "'", "у grade нет параметра '" + a + "'"});
        } else {
            paths.push_back(a);
        }
    }
    if (paths.size() < 2)
        throw GradeUsage(usage);
    request.exercise = paths.front();
    request.submissions.assign(paths.begin() + 1, paths.end());
    return request;
}

}  // namespace course
