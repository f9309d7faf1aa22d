// Which states hold work, and which hold work that exists nowhere else: what decides whether
// the next start offers to restore the session.
#include <gtest/gtest.h>

#include <functional>

#include "project/work.h"

namespace quillmark {
namespace {

ProjectState Fresh() {
    // Fresh is the baseline passed to both checks. A title and description equal to it count as no
    // work, while a different title does.
    ProjectState fresh;
    fresh.page.title = "My page";
    fresh.page.description = "About my page";
    return fresh;
}

// Each case starts from Fresh, applies its change and names two outcomes. Work means anything
// worth restoring. Unsaved means work that no file holds, such as a typed or edited text,
// keywords, or an unsaved page.
TEST(WorkTest, TellsWorkAndWorkThatExistsNowhereElse) {
    const struct {
        const char* what;
        std::function<void(ProjectState&)> change;
        bool work;
        bool unsaved;
    } cases[] = {
        {"a fresh window", [](ProjectState&) {}, false, false},
        {"options and thresholds alone",
         [](ProjectState& s) {
             // Settings and thresholds alone never count as work, whatever their values.
             s.analysis.minLength = 9;
             s.source.minRepeats = "7";
             s.page.utf8 = true;
         },
         false, false},
        {"a typed text", [](ProjectState& s) { s.source.text = "typed"; }, true, true},
        {"a text as read from its file",
         [](ProjectState& s) {
             s.source.text = "read";
             // A file name with edited false means the text can be read again. That is work, but
             // not unsaved work.
             s.source.fileName.bytes = "/t/a.txt";
         },
         true, false},
        {"a text edited after it was read",
         [](ProjectState& s) {
             s.source.text = "read";
             s.source.fileName.bytes = "/t/a.txt";
             // Setting edited makes the same read text unsaved, since the file no longer matches
             // it.
             s.source.edited = true;
         },
         true, true},
        {"results alone",
         [](ProjectState& s) {
             // Results alone count as work but not as unsaved.
             s.source.results = {{"word", 4}};
         },
         true, false},
        {"a keyword list",
         [](ProjectState& s) {
             s.keywords = {"a"};
             s.page.keywords = "a";
         },
         true, true},
        {"an empty keyword entry", [](ProjectState& s) { s.keywords = {""}; }, true, true},
        {"a title of one's own", [](ProjectState& s) { s.page.title = "Mine"; }, true, true},
        {"keywords typed on the second page", [](ProjectState& s) { s.page.keywords = "k"; }, true,
         true},
        {"the first page's text copied to the second",
         [](ProjectState& s) {
             s.source.text = "read";
             s.source.fileName.bytes = "/t/a.txt";
             s.page.text = "read";
             // A copied page text equal to a read file's text is no unsaved work, unlike a page
             // text of its own.
             s.page.copyText = true;
         },
         true, false},
        {"a page text of its own", [](ProjectState& s) { s.page.text = "own"; }, true, true},
        {"a saved page",
         [](ProjectState& s) {
             s.page.html = "<HTML>";
             // Only a page that was both built and saved, with its file name set, stays out of
             // unsaved work.
             s.page.saved = true;
             s.page.savedFileName.bytes = "/t/p.htm";
         },
         true, false},
        {"a page not saved", [](ProjectState& s) { s.page.html = "<HTML>"; }, true, true},
        {"competitor pages", [](ProjectState& s) { s.competitors = {{{"https://example.org/"}}}; },
         true, true},
    };
    for (const auto& c : cases) {
        ProjectState state = Fresh();
        c.change(state);
        // Each check receives a new Fresh as its comparison baseline.
        EXPECT_EQ(HoldsWork(state, Fresh()), c.work) << c.what;
        EXPECT_EQ(HoldsUnsavedWork(state, Fresh()), c.unsaved) << c.what;
    }
}

}  // namespace
}  // namespace quillmark
