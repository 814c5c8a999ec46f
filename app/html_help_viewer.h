#pragma once
// Shows topics of the user's guide help book (an .htb/.zip HTML help book)
// in the toolkit's own help window.
#include <memory>
#include <string>

#include "services/help.h"

class wxHtmlHelpController;

namespace dudaz::app {

class HtmlHelpViewer final : public HelpViewer {
public:
    HtmlHelpViewer();
    ~HtmlHelpViewer() override;

    /// Returns false when the book cannot be opened (a message is logged).
    bool showTopic(const std::string& bookPath, const std::string& topic) override;

private:
    std::unique_ptr<wxHtmlHelpController> controller_;
    std::string loadedBook_;
};

}  // namespace dudaz::app
