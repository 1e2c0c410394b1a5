#include "ComputerRecordsArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PicturePainter.h"

namespace
{
    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }

    Rgb Scale(const Rgb& rgb, float factor)
    {
        auto channel = [factor](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * factor, 0.0f, 255.0f)); };
        return { channel(rgb[0]), channel(rgb[1]), channel(rgb[2]) };
    }

    // ------------------------------------------------------------------ fingerprints

    // How one person's ridges run: a whorl's rings round a core, bent into a loop by the
    // swirl and flattened into an arch by the lift; no two suspects share all three.
    struct Ridges
    {
        float coreX;
        float coreY;
        float spacing;
        float swirl;
        float lift;
    };

    // The ridges over the rectangle (x0, y0, w, h) of a picture, inked inside the oval of a
    // fingertip.
    void InkPrint(Picture& picture, int x0, int y0, int w, int h, const Ridges& ridges, const Rgb& ink)
    {
        const float cx = w * 0.5f;
        const float cy = h * 0.52f;
        for(int y = 0; y < h; ++y)
        {
            for(int x = 0; x < w; ++x)
            {
                const float u = (x + 0.5f - cx) / (w * 0.46f);
                const float v = (y + 0.5f - cy) / (h * 0.47f);
                if(u * u + v * v > 1.0f)
                {
                    continue;
                }
                const float dx = x + 0.5f - ridges.coreX * w;
                const float dy = y + 0.5f - ridges.coreY * h;
                const float radius = std::sqrt(dx * dx + dy * dy * (1.0f + ridges.lift));
                const float angle = std::atan2(dy, dx);
                const float phase = radius / ridges.spacing + ridges.swirl * angle / 6.2831853f + ridges.lift * dy / ridges.spacing;
                if(phase - std::floor(phase) < 0.45f)
                {
                    picture.Put(x0 + x, y0 + y, ink);
                }
            }
        }
    }

    // A suspect's print on the record's 41 x 51 card.
    std::vector<uint8_t> SuspectPrint(const Ridges& ridges)
    {
        Picture card(41, 51, FromArray(ComputerRecordsArt::kPrintCard));
        InkPrint(card, 2, 2, 37, 47, ridges, FromArray(ComputerRecordsArt::kPrintInk));
        return card.Bmp();
    }

    // The print card Edda carries, 32 square in the inventory: the card on the dark ground
    // of the other items, with a small print.
    Picture PrintCardIcon()
    {
        Picture icon(32, 32, { 30, 24, 20 });
        icon.Fill(5, 3, 27, 29, FromArray(ComputerRecordsArt::kPrintCard));
        InkPrint(icon, 8, 5, 16, 20, { 0.5f, 0.55f, 2.2f, 1.0f, 0.3f }, FromArray(ComputerRecordsArt::kPrintInk));
        icon.Fill(8, 25, 24, 26, { 120, 110, 100 });
        return icon;
    }

    // The rubbing of the standing stone's words: grey paper, the letters left pale by the
    // charcoal.
    Picture RubbingIcon()
    {
        Picture icon(32, 32, { 30, 24, 20 });
        icon.Fill(3, 4, 29, 28, { 200, 198, 190 });
        icon.Fill(5, 6, 27, 26, { 78, 76, 74 });
        for(int row = 0; row < 3; ++row)
        {
            for(int x = 7; x < 25; x += 3)
            {
                icon.Fill(x, 9 + row * 5, x + 2, 12 + row * 5, { 188, 186, 178 });
            }
        }
        return icon;
    }

    // ------------------------------------------------------------------ the translator

    // The arrow from the source languages to the target ones.
    std::vector<uint8_t> FromToArrow()
    {
        Picture arrow(40, 13, { 12, 26, 38 });
        const Rgb gold { 236, 206, 120 };
        arrow.Fill(4, 5, 30, 8, gold);
        for(int i = 0; i < 7; ++i)
        {
            arrow.Fill(30 + i, i, 31 + i, 13 - i, gold);
        }
        return arrow.Bmp();
    }

    // ------------------------------------------------------------------ identity cards

    struct Sitter
    {
        Rgb coat;
        Rgb hair;
        Rgb skin;
        // Hair cut at the jaw, rather than cropped over the ears.
        bool bob;
    };
    const Sitter kRowan { FromArray(ComputerRecordsArt::kRowanCoat), { 70, 50, 30 }, { 222, 180, 150 }, false };
    // Edda's short dark hair and her skin as her face in the rooms has them.
    const Sitter kEdda { FromArray(ComputerRecordsArt::kEddaDress), { 70, 45, 30 }, { 224, 166, 122 }, true };

    // A head-and-shoulders photograph, w x h.
    Picture Portrait(int w, int h, const Sitter& sitter)
    {
        Picture picture(w, h, FromArray(ComputerRecordsArt::kMugshotWall));
        // The height marks on the wall behind.
        for(int y = h / 8; y < h; y += h / 8)
        {
            picture.Fill(0, y, w / 8, y + 1, { 110, 118, 130 });
        }
        const float cx = w * 0.5f;
        const float headY = h * 0.38f;
        const float headR = w * 0.2f;
        if(sitter.bob)
        {
            picture.Fill(static_cast<int>(cx - headR * 1.12f), static_cast<int>(headY - headR * 0.2f), static_cast<int>(cx + headR * 1.12f),
                         static_cast<int>(headY + headR * 0.7f), sitter.hair);
        }
        picture.Disc(cx, h * 1.02f, w * 0.42f, 0.0f, sitter.coat);
        picture.Fill(static_cast<int>(cx - headR * 0.35f), static_cast<int>(headY + headR * 0.8f), static_cast<int>(cx + headR * 0.35f),
                     static_cast<int>(h * 0.66f), sitter.skin);
        picture.Disc(cx, headY - headR * 0.15f, headR * 1.08f, 0.0f, sitter.hair);
        picture.Disc(cx, headY + headR * 0.1f, headR, 0.0f, sitter.skin);
        const int eyeY = static_cast<int>(headY);
        const int eyeSize = std::max(1, w / 30);
        for(float side : { -0.4f, 0.4f })
        {
            const int eyeX = static_cast<int>(cx + side * headR);
            picture.Fill(eyeX, eyeY, eyeX + eyeSize, eyeY + eyeSize, { 30, 30, 40 });
        }
        picture.Fill(static_cast<int>(cx - headR * 0.3f), static_cast<int>(headY + headR * 0.55f), static_cast<int>(cx + headR * 0.3f),
                     static_cast<int>(headY + headR * 0.55f) + eyeSize, { 150, 80, 70 });
        return picture;
    }

    std::vector<uint8_t> Mugshot(const Sitter& sitter) { return Portrait(68, 80, sitter).Bmp(); }

    // The bracket from the chosen photograph to the card.
    std::vector<uint8_t> IdBracket()
    {
        Picture bracket(44, 24, { 12, 26, 38 });
        const Rgb grey { 150, 160, 170 };
        bracket.Fill(0, 0, 2, 24, grey);
        bracket.Fill(0, 11, 44, 13, grey);
        return bracket.Bmp();
    }

    struct Card
    {
        const char* code;
        const char* issuer;
        const char* role;
        Rgb band;
    };

    // A card of the preview's size: the issuer on its band, the photograph, the bearer, the
    // role and a number.
    std::vector<uint8_t> IdCard(const Card& card, const Sitter& sitter, const std::string& bearer, int number)
    {
        Picture picture(240, 150, { 236, 232, 220 });
        const Rgb ink { 40, 40, 50 };
        const Rgb white { 250, 250, 250 };
        picture.Fill(0, 0, 240, 2, Scale(card.band, 0.6f));
        picture.Fill(0, 148, 240, 150, Scale(card.band, 0.6f));
        picture.Fill(0, 0, 2, 150, Scale(card.band, 0.6f));
        picture.Fill(238, 0, 240, 150, Scale(card.band, 0.6f));
        picture.Fill(2, 2, 238, 30, card.band);
        const std::string issuer = card.issuer;
        const int scale = issuer.size() * 12 <= 224 ? 2 : 1;
        picture.Text(120 - static_cast<int>(issuer.size()) * 3 * scale, 16 - 7 * scale / 2, issuer, scale, white);
        picture.Fill(9, 37, 67, 105, ink);
        const Picture photo = Portrait(56, 66, sitter);
        for(int y = 0; y < photo.height; ++y)
        {
            for(int x = 0; x < photo.width; ++x)
            {
                picture.Put(10 + x, 38 + y, photo.pixels[static_cast<size_t>(y) * photo.width + x]);
            }
        }
        picture.Text(76, 42, "NAME:", 1, Scale(card.band, 0.8f));
        picture.Text(76, 52, bearer, 1, ink);
        picture.Text(76, 68, "ROLE:", 1, Scale(card.band, 0.8f));
        picture.Text(76, 78, card.role, 1, ink);
        picture.Text(76, 94, "NO. " + std::to_string(number), 1, ink);
        // The bearer's signature, a scrawl under the photograph, and the stripe along the foot.
        for(int x = 12; x < 64; ++x)
        {
            const int y = 118 + static_cast<int>(4.0f * std::sin(x * 0.45f) * std::sin(x * 0.13f));
            picture.Fill(x, y, x + 1, y + 2, { 30, 40, 110 });
        }
        picture.Fill(2, 132, 238, 140, Scale(card.band, 1.3f));
        return picture.Bmp();
    }
}

SampleFiles ComputerRecordsArt::MakeAll()
{
    SampleFiles files;
    // Corinne Sorrel, Varga, Aubric, Lady Ashcombe, Ilsa, Penrod, Denny, Corvain and Tulley;
    // Tomas has no print on file.
    const std::pair<const char*, Ridges> prints[] = {
        { "S_CRN_FPRINT.BMP", { 0.50f, 0.50f, 3.0f, 0.0f, 0.0f } },  { "S_KAZ_FPRINT.BMP", { 0.40f, 0.60f, 2.6f, 1.0f, 0.2f } },
        { "S_AUB_FPRINT.BMP", { 0.60f, 0.45f, 2.8f, -1.0f, 0.1f } }, { "S_LAH_FPRINT.BMP", { 0.50f, 0.80f, 3.2f, 0.0f, 0.9f } },
        { "S_ILS_FPRINT.BMP", { 0.45f, 0.40f, 2.4f, 2.0f, 0.0f } },  { "S_PNR_FPRINT.BMP", { 0.55f, 0.55f, 3.4f, -2.0f, 0.4f } },
        { "S_DNY_FPRINT.BMP", { 0.50f, 0.55f, 2.2f, 1.0f, 0.3f } },  { "S_CRV_FPRINT.BMP", { 0.35f, 0.50f, 3.0f, 0.0f, 0.5f } },
        { "S_TUL_FPRINT.BMP", { 0.65f, 0.65f, 2.7f, 1.0f, 0.6f } },
    };
    for(const auto& [name, ridges] : prints)
    {
        files.emplace_back(name, SuspectPrint(ridges));
    }
    AddItemPictures(files, "DENNYPRINT", PrintCardIcon());
    AddItemPictures(files, "RUBBING", RubbingIcon());

    files.emplace_back("S_FROM_TO.BMP", FromToArrow());

    files.emplace_back("RWN_MUGSHOT.BMP", Mugshot(kRowan));
    files.emplace_back("NAD_MUGSHOT.BMP", Mugshot(kEdda));
    files.emplace_back("S_ID_BRACKET.BMP", IdBracket());
    const Rgb medical { 40, 120, 90 };
    const Rgb press = FromArray(ComputerRecordsArt::kPressBand);
    const Rgb trade { 200, 110, 30 };
    const Rgb sales { 110, 60, 140 };
    const Rgb police { 30, 50, 110 };
    const Card cards[] = {
        { "DOC", "HALVERN INFIRMARY", "DOCTOR", medical },       { "CORONER", "COUNTY CORONER", "CORONER", medical },
        { "BLOOD", "BLOOD BANK", "BLOOD TESTER", medical },       { "NYTIMES", "HALVERN TIMES", "REPORTER", press },
        { "FREELANCE", "PRESS", "FREELANCE", press },             { "EMONTHLY", "COAST MONTHLY", "WRITER", press },
        { "SPORTSI", "SPORTS WEEKLY", "REPORTER", press },        { "ELEC", "HARBOUR POWER", "ELECTRICIAN", trade },
        { "PLUMB", "BAY PLUMBING", "PLUMBER", trade },            { "ENCY", "SEA BOOKS", "BOOK SELLER", sales },
        { "SHOES", "QUAYSIDE SHOES", "SHOE SELLER", sales },      { "AUTO", "COAST MOTORS", "CAR SELLER", sales },
        { "DIAPER", "SNUG NAPPIES", "NAPPY SELLER", sales },      { "NOPD", "COUNTY POLICE", "CONSTABLE", police },
        { "SECURITY", "HARBOUR WATCH", "GUARD", police },
    };
    int number = 4107;
    for(const Card& card : cards)
    {
        files.emplace_back(std::string("RWN_") + card.code + ".BMP", IdCard(card, kRowan, "ROWAN QUADE", number));
        files.emplace_back(std::string("NAD_") + card.code + ".BMP", IdCard(card, kEdda, "EDDA", number + 500));
        number += 37;
    }
    return files;
}
