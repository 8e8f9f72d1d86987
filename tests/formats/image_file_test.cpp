// The image file's own checks, below the game and the art tool.
#include "formats/image_file.h"

#include <gtest/gtest.h>

namespace veltribo {
namespace {

// A sprite may be smaller than its zone, but not empty: no role takes a
// picture without pixels, whichever side is 0.
TEST(ImageRoles, NoRoleTakesAnEmptyPicture) {
  for (const ImageRole* role : {&kShipStrip, &kFoeStrip, &kWorldSprite1, &kWorldSprite2}) {
    SCOPED_TRACE(std::string(role->name));
    ASSERT_TRUE(CheckImageRole(*role, role->width, role->height));
    EXPECT_EQ(CheckImageRole(*role, 0, role->height).message(),
              "an empty picture (0x" + std::to_string(role->height) + ")");
    EXPECT_EQ(CheckImageRole(*role, role->width, 0).message(),
              "an empty picture (" + std::to_string(role->width) + "x0)");
  }
}

}  // namespace
}  // namespace veltribo
