// The media layer: frames of an ffmpeg clip decoded with their presentation times, equal to ffmpeg's own
// pictures of them; seeking; unreadable, truncated and non-video files refused with a sentence.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Platform/iOS/MediaReader.h"
#include "Tests/Support/MediaClips.h"

namespace
{
TEST(MediaReader, FramesComeWithTheirTimesAndMatchFfmpegsOwnPictures)
{
    const mediaclips::Clip& clip = mediaclips::TestPatternClip();
    ASSERT_TRUE(clip.made) << "ffmpeg could not make the test clip";
    ios::MediaInfo info;
    std::string error;
    ASSERT_TRUE(ios::ProbeMedia(clip.path, info, error)) << error;
    EXPECT_TRUE(info.hasVideo);
    EXPECT_EQ(64, info.width);
    EXPECT_EQ(48, info.height);
    EXPECT_NEAR(3.0, info.duration.GetSeconds(), 0.05);

    ios::MediaFrameReader reader;
    ASSERT_TRUE(reader.Open(clip.path, ios::MediaTime{0, 1}, error)) << error;
    for (int i = 0; i < mediaclips::kFrames; ++i)
    {
        const std::shared_ptr<ios::MediaFrame> frame = reader.CopyNextFrame();
        ASSERT_NE(nullptr, frame) << i;
        EXPECT_EQ(ios::MediaTime::Seconds(i / 10.0, 1000), frame->presentationTime) << i;
        ASSERT_EQ(64 * 48 * 4u, frame->pixels.size());
        EXPECT_LE(mediaclips::MaxDifference(frame->pixels.data(), clip.Frame(i)), 2) << "frame " << i;
    }
    EXPECT_EQ(nullptr, reader.CopyNextFrame());
    EXPECT_FALSE(reader.IsReading());
    EXPECT_FALSE(reader.IsFailed());
    EXPECT_EQ(mediaclips::kFrames, reader.GetFramesRead());

    // Opened at 1 s, the first frame is the one at 1 s.
    ASSERT_TRUE(reader.Open(clip.path, ios::MediaTime{1, 1}, error));
    const std::shared_ptr<ios::MediaFrame> first = reader.CopyNextFrame();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ((ios::MediaTime{1, 1}), first->presentationTime);
    EXPECT_LE(mediaclips::MaxDifference(first->pixels.data(), clip.Frame(10)), 2);
}

TEST(MediaReader, BadFilesAreRefusedWithAReason)
{
    const mediaclips::Clip& clip = mediaclips::TestPatternClip();
    ASSERT_TRUE(clip.made);
    const std::string text = ::testing::TempDir() + "velto-not-a-movie.txt";
    std::ofstream(text) << "this is not a movie\n";
    const std::string cases[] = {
        ::testing::TempDir() + "velto-missing.mp4",
        mediaclips::Truncated(clip.path, 600, "velto-truncated.mp4"),
        mediaclips::Truncated(clip.path, 0, "velto-empty.mp4"),
        text,
    };
    for (const std::string& path : cases)
    {
        ios::MediaInfo info;
        std::string error;
        ios::MediaFrameReader reader;
        const bool probed = ios::ProbeMedia(path, info, error);
        const bool opened = reader.Open(path, ios::MediaTime{0, 1}, error);
        EXPECT_FALSE(probed && info.hasVideo && opened && reader.CopyNextFrame() != nullptr) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}

TEST(MediaTime, ComparesAcrossTimescales)
{
    EXPECT_EQ((ios::MediaTime{1, 1}), (ios::MediaTime{10, 10}));
    EXPECT_LT((ios::MediaTime{1, 1}), (ios::MediaTime{11, 10}));
    EXPECT_LT(ios::MediaTime(), (ios::MediaTime{0, 1}));
    EXPECT_EQ(0.0, ios::MediaTime().GetSeconds());
}
} // namespace
