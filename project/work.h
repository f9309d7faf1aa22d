#pragma once

#include "project/project_state.h"

namespace quillmark {

// Whether a state holds any of the user's work beyond `fresh`, the state of a new window: a
// text, results, keywords, something on the second page, competitor pages. Options and
// thresholds alone are no work.
bool HoldsWork(const ProjectState& state, const ProjectState& fresh);

// Whether some of that work exists nowhere else: a text typed, pasted or edited since it was
// read, a keyword list, second-page fields typed there (a title or description of one's own,
// keywords that differ from the list's line, a page text that is not the first page's), a page
// not saved, competitor pages.
bool HoldsUnsavedWork(const ProjectState& state, const ProjectState& fresh);

}  // namespace quillmark
