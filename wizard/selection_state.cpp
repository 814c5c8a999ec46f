#include "wizard/selection_state.h"

#include "catalogue/catalogue.h"

namespace dudaz {

Selection selectionOf(const WizardState& st, const CategoryLoad* load, const std::string& startFile) {
    Selection s;
    s.startFile = startFile;
    s.load = load;
    s.categoryLetter = st.categoryLetter;
    s.sectionCategory = st.sectionCategory;
    s.action = st.action;
    s.flags = st.flags;
    s.section = st.currentSection;
    s.sectionInfo = st.sectionInfo;
    s.sectionFlags = st.sectionFlags;
    s.setting = st.currentSetting;
    s.settingInfo = st.settingInfo;
    s.names.sectionInfoNamed = st.sectionInfo && !st.sectionInfo->name.empty();
    s.names.newSectionName = st.newSectionName;
    s.names.newSettingName = st.newSettingName;
    s.names.settingNameTyped = st.settingNameTyped;
    s.names.renamedSectionName = st.renamedSectionName;
    s.names.renamedSettingName = st.renamedSettingName;
    s.addFormatAlias = st.addFormatAlias;
    s.file = st.selectedIni.file;
    s.destination = st.destinationIni.file;
    s.mode = st.preparedFinishMode;
    s.addContentLabel = st.addContentLabel;
    return s;
}

void takeSelection(WizardState& st, const Selection& s) {
    st.action = s.action;
    st.flags = s.flags;
    st.currentSection = s.section;
    st.sectionInfo = s.sectionInfo;
    st.sectionFlags = s.sectionFlags;
    st.currentSetting = s.setting;
    st.settingInfo = s.settingInfo;
    st.newSectionName = s.names.newSectionName;
    st.newSettingName = s.names.newSettingName;
    st.settingNameTyped = s.names.settingNameTyped;
    st.renamedSectionName = s.names.renamedSectionName;
    st.renamedSettingName = s.names.renamedSettingName;
    st.addFormatAlias = s.addFormatAlias;
    st.addContentLabel = s.addContentLabel;
}

}  // namespace dudaz
