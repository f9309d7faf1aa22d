/*
 * Two checks compare a project's state with a new window's state: one finds any work at all, the
 * other finds work that would be lost if the window closed unsaved.
 */
#include "project/work.h"

#include "keywords/keyword_list.h"

namespace quillmark {

bool HoldsWork(const ProjectState& state, const ProjectState& fresh) {
    const PageState& page = state.page;
    const PageState& freshPage = fresh.page;
    // The page fields are compared with the fresh state rather than with empty values, so anything
    // a fresh state already holds counts as no work.
    return !state.source.text.empty() || !state.source.results.empty() || !state.keywords.empty() ||
           !state.competitors.empty() || page.title != freshPage.title ||
           page.keywords != freshPage.keywords || page.description != freshPage.description ||
           page.text != freshPage.text || page.html != freshPage.html;
}

bool HoldsUnsavedWork(const ProjectState& state, const ProjectState& fresh) {
    const SourceState& source = state.source;
    const PageState& page = state.page;
    const bool textOfItsOwn =
        !source.text.empty() && (source.fileName.bytes.empty() || source.edited);
    const bool pageOfItsOwn =
        page.title != fresh.page.title || page.description != fresh.page.description ||
        page.keywords != JoinKeywords(state.keywords) ||
        (!page.text.empty() && page.text != source.text) || (!page.html.empty() && !page.saved);
    return textOfItsOwn || !state.keywords.empty() || pageOfItsOwn || !state.competitors.empty();
}

}  // namespace quillmark
