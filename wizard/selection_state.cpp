#include "wizard/selection_state.h"

#include "catalogue/catalogue.h"

namespace dudaz {

Selection selectionOf(const WizardState& st, const CategoryLoad* load, const std::string& startFile) {
    Selection s = st.selection;
    s.startFile = startFile;
    s.load = load;
    s.categoryLetter = st.categoryLetter;
    s.sectionCategory = st.sectionCategory;
    s.names.sectionInfoNamed = s.sectionInfo && !s.sectionInfo->name.empty();
    s.file = st.selectedIni.file;
    s.destination = st.destinationIni.file;
    s.mode = st.preparedFinishMode;
    return s;
}

void takeSelection(WizardState& st, const Selection& s) {
    st.selection = s;
    // The load and the files stay the pages' own: the rows they show.
    st.selection.load = nullptr;
    st.selection.file = st.selection.destination = nullptr;
}

}  // namespace dudaz
