#include <exception>

#include "checks.h"
#include "project/project_json.h"
#include "text/error.h"

namespace quillmark::fuzz {

std::string CheckProject(std::string_view bytes) {
    ProjectState state;
    try {
        state = ParseProject(bytes, "p");
    } catch (const Error&) {
        return {};  // refused with a message, as it should be
    } catch (const std::exception& error) {
        return std::string("another exception than Error: ") + error.what();
    }
    // What was read writes back and reads again as the same state, and the second writing is
    // the same as the first: nothing drifts from save to save.
    const std::string written = ProjectJson(state);
    ProjectState again;
    try {
        again = ParseProject(written, "p");
    } catch (const std::exception& error) {
        return std::string("the written project cannot be read: ") + error.what();
    }
    if (!(again == state)) return "the written project reads as another state";
    if (ProjectJson(again) != written) return "a second writing differs from the first";
    return {};
}

}  // namespace quillmark::fuzz
