#pragma once

#include "form_fixture.h"
#include "project/project_state.h"

namespace quillmark::ui::testing {

// The window with something of the user's own in every part of its work.
class WorkTest : public FormTest {
protected:
    // A typed text with a numeric character reference, results with a word edited in place,
    // keywords, every field of the second page, a page saved and edited since, the third
    // page's options changed.
    void FillEveryPart();
    ProjectState State() const { return form->CurrentWork().state; }
    // A new window in place of the old one, which goes as a killed program's does: without
    // closing.
    void ReplaceWindow();
};

}  // namespace quillmark::ui::testing
