#include "foundation/ZcImageStreamInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(ZcImageStreamInfoTest, IsAStreamingInfoWithItsOwnClassNameAndNoTiledImagesByDefault) {
  ZcPtr<ZcImageStreamInfo> info = ZcMake<ZcImageStreamInfo>();
  EXPECT_FALSE(info->tiled);
  EXPECT_EQ(info->GetClassName().Std(), "ZcImageStreamInfo");
  // The streaming info's own defaults come with it.
  ZcStreamingInfo& base = *info;
  EXPECT_EQ(base.frameCount, 1);
  EXPECT_EQ(base.frameRate, 30.0);
  EXPECT_EQ(base.pixelType, ZcStreamingInfo::kDefaultPixelType);
  EXPECT_EQ(base.detectedCode, 0u);
  // A run-time type test tells the two apart.
  ZcPtr<ZcStreamingInfo> plain = ZcMake<ZcStreamingInfo>();
  EXPECT_EQ(dynamic_cast<ZcImageStreamInfo*>(plain.Get()), nullptr);
  EXPECT_EQ(dynamic_cast<ZcImageStreamInfo*>(&base), info.Get());
}

}  // namespace
