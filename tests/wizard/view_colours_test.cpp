// The diff view's colours: readable (contrast 4.5:1 at least) on the light
// and dark backgrounds of the usual themes, and different for added lines,
// removed lines and hunk headers.
#include "wizard/view_colours.h"

#include <gtest/gtest.h>

namespace dudaz {
namespace {

TEST(ContrastRatio, MatchesKnownValues) {
    EXPECT_NEAR(contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio({255, 255, 255}, {255, 255, 255}), 1.0, 1e-9);
    // Symmetric, and mid grey against white as the guidelines compute it.
    EXPECT_NEAR(contrastRatio({118, 118, 118}, {255, 255, 255}), 4.54, 0.01);
    EXPECT_NEAR(contrastRatio({255, 255, 255}, {118, 118, 118}), 4.54, 0.01);
}

TEST(ViewLineColour, ReadsOnTheBackgroundsOfLightAndDarkThemes) {
    const Rgb backgrounds[] = {
        {255, 255, 255}, {250, 250, 250}, {246, 245, 244}, {222, 221, 218},  // light
        {0, 0, 0},       {30, 30, 30},    {45, 45, 45},    {53, 53, 53},     // dark
    };
    const ViewLineKind kinds[] = {ViewLineKind::Plain,   ViewLineKind::FileHeader, ViewLineKind::HunkHeader,
                                  ViewLineKind::Context, ViewLineKind::Added,      ViewLineKind::Removed,
                                  ViewLineKind::Note};
    for (const Rgb& back : backgrounds) {
        for (ViewLineKind kind : kinds) {
            const std::optional<Rgb> colour = viewLineColour(kind, back);
            if (!colour) continue;
            EXPECT_GE(contrastRatio(*colour, back), 4.5)
                << "kind " << static_cast<int>(kind) << " on " << back.r << "," << back.g << "," << back.b;
        }
        const auto added = viewLineColour(ViewLineKind::Added, back);
        const auto removed = viewLineColour(ViewLineKind::Removed, back);
        const auto hunk = viewLineColour(ViewLineKind::HunkHeader, back);
        ASSERT_TRUE(added && removed && hunk);
        EXPECT_NE(*added, *removed);
        EXPECT_NE(*hunk, *added);
        EXPECT_NE(*hunk, *removed);
        // Context lines keep the view's own colour.
        EXPECT_FALSE(viewLineColour(ViewLineKind::Context, back));
    }
    EXPECT_TRUE(isDarkBackground({45, 45, 45}));
    EXPECT_FALSE(isDarkBackground({246, 245, 244}));
}

}  // namespace
}  // namespace dudaz
