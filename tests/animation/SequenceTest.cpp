/*
 * Checks how Sequence turns the key and value lines of a SEQ text into a list of texture frames.
 * The fixture writes three small bitmaps, Parse feeds text straight into Sequence::Load, and Tex
 * fetches the expected texture through gAssetManager. Frames are compared by pointer, so both
 * sides must resolve to the same loaded texture. The last test goes through LoadSequence instead,
 * with a file in the asset folder.
 */
#include <memory>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "Sequence.h"
#include "Texture.h"

class SequenceTest : public AnimationTestBase
{
protected:
    void WriteAssets() override
    {
        for(const char* name : { "F1", "F2", "F3" })
        {
            mFolder.Write(std::string("Assets/") + name + ".BMP", Bmp32(1, 1, { Color32::Red }));
        }
    }

    std::unique_ptr<Sequence> Parse(const std::string& text)
    {
        auto sequence = std::make_unique<Sequence>("TEST.SEQ", AssetScope::Scene);
        // text is const, so a copy supplies the writable bytes that the cast to uint8_t* needs.
        std::string bytes = text;
        sequence->Load(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        return sequence;
    }

    Texture* Tex(const std::string& name) { return gAssetManager.LoadTexture(name, AssetScope::Scene); }
};

TEST_F(SequenceTest, SpriteListLinesGiveFramesInFileOrder)
{
    std::unique_ptr<Sequence> sequence = Parse("Sequence Type = Loop\nsprite list = F2\nSprite List = F1\nOther = F3\n");
    ASSERT_EQ(sequence->mFrames.size(), 2u);
    EXPECT_EQ(sequence->mFrames[0], Tex("F2"));
    EXPECT_EQ(sequence->mFrames[1], Tex("F1"));
    // Without this check the comparisons above would also pass if both sides were null.
    EXPECT_NE(sequence->mFrames[0], nullptr);
    EXPECT_EQ(sequence->mFramesPerSecond, 15);
}

TEST_F(SequenceTest, ACommaOnTheLineStartsAnotherPairThatIsIgnored)
{
    std::unique_ptr<Sequence> sequence = Parse("Sprite List = F1, F2\n");
    ASSERT_EQ(sequence->mFrames.size(), 1u);
    EXPECT_EQ(sequence->mFrames[0], Tex("F1"));

    // Inside braces the commas stay in the value and so do the braces.
    sequence = Parse("Sprite List = {F1, F2}\n");
    ASSERT_EQ(sequence->mFrames.size(), 2u);
    // One braced value still yields two frames, but the braces left on the names mean that neither
    // matches a texture.
    EXPECT_EQ(sequence->mFrames[0], nullptr);
    EXPECT_EQ(sequence->mFrames[1], nullptr);
}

TEST_F(SequenceTest, ReadingEndsAtTheFirstSectionHeader)
{
    std::unique_ptr<Sequence> sequence = Parse("Sprite List = F1\n[More]\nSprite List = F2\n");
    ASSERT_EQ(sequence->mFrames.size(), 1u);
    EXPECT_EQ(sequence->mFrames[0], Tex("F1"));
    EXPECT_TRUE(Parse("[Header]\nSprite List = F1\n")->mFrames.empty());
}

TEST_F(SequenceTest, AMissingTextureKeepsItsPlaceAsANullFrame)
{
    std::unique_ptr<Sequence> sequence;
    {
        // Swallows what loading GONE prints. The scope ends the capture before the assertions, so
        // their failure messages still reach the console.
        StdoutCapture quiet;
        sequence = Parse("Sprite List = F1\nSprite List = GONE\nSprite List = F3\n");
    }
    ASSERT_EQ(sequence->mFrames.size(), 3u);
    EXPECT_EQ(sequence->mFrames[0], Tex("F1"));
    EXPECT_EQ(sequence->mFrames[1], nullptr);
    EXPECT_EQ(sequence->mFrames[2], Tex("F3"));
    EXPECT_TRUE(Parse("Sequence Type = Once\n")->mFrames.empty());
    EXPECT_TRUE(Parse("")->mFrames.empty());
}

TEST_F(SequenceTest, LoadsThroughTheAssetManagerWithItsRateAsAVariable)
{
    mFolder.Write("Assets/D110A.SEQ", "Sprite List = F3\r\nSprite List = F2\r\n");
    Sequence* sequence = gAssetManager.LoadSequence("D110A", AssetScope::Scene);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetName(), "D110A.SEQ");
    ASSERT_EQ(sequence->mFrames.size(), 2u);
    EXPECT_EQ(sequence->mFrames[0], Tex("F3"));
    // The same pointer shows that the second call reuses the loaded asset, and that neither letter
    // case nor the extension matters to the lookup.
    EXPECT_EQ(gAssetManager.LoadSequence("d110a.seq", AssetScope::Scene), sequence);

    const auto& variables = Sequence::sTypeInfo.GetVariables();
    ASSERT_EQ(variables.size(), 1u);
    EXPECT_STREQ(variables[0].name, "mFramesPerSecond");
    EXPECT_STREQ(Sequence::sTypeInfo.GetName(), "Sequence");
}
