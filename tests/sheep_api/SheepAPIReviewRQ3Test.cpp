#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InventoryInspectScreen.h"
#include "InventoryManager.h"
#include "SheepAPITestSupport.h"

// Scripts turning the pages of the book shown in the close-up screen.
namespace
{
    class SheepAPIReviewRQ3Test : public SheepAPITest
    {
    protected:
        void TearDown() override
        {
            gInventoryManager = InventoryManager();
            SheepAPITest::TearDown();
        }

        // Opens the close-up on the item, turns its pages by the statements, then reads the page.
        int PageAfter(const std::string& item, const std::string& statements)
        {
            gInventoryManager = InventoryManager();
            InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();
            closeUp->Show(item);
            WriteScript("PAGES", "code { Main$() { " + statements + " } }\n");
            EXPECT_EQ(Run("PAGES"), "");
            return closeUp->GetLSRPage();
        }
    };

    std::string Repeat(const std::string& statement, int count)
    {
        std::string text;
        for(int i = 0; i < count; ++i)
        {
            text += statement;
        }
        return text;
    }
}

TEST_F(SheepAPIReviewRQ3Test, PagesTurnOnlyInTheBookAndStayWithinItsSixPages)
{
    struct Case
    {
        std::string item;
        std::string statements;
        int page;
    };
    const std::vector<Case> cases = {
        { "LSR", "TurnLSRPageRight();", 2 },
        { "lsr", "TurnLSRPageRight(); TurnLSRPageRight(); TurnLSRPageLeft();", 2 },
        { "LSR", Repeat("TurnLSRPageRight();", 9), 6 },
        { "LSR", Repeat("TurnLSRPageRight();", 9) + "TurnLSRPageLeft();", 5 },
        { "LSR", "TurnLSRPageLeft();", 1 },
        { "KEY", "TurnLSRPageRight(); TurnLSRPageRight();", 1 },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(PageAfter(c.item, c.statements), c.page) << c.item << ": " << c.statements;
    }

    // A closed close-up keeps the book it showed last and may turn it; the next opening
    // chooses the page anew from the game flags.
    gInventoryManager = InventoryManager();
    InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();
    closeUp->Show("LSR");
    closeUp->Hide();
    WriteScript("CLOSED", "code { Main$() { TurnLSRPageRight(); } }\n");
    EXPECT_EQ(Run("CLOSED"), "");
    EXPECT_EQ(closeUp->GetLSRPage(), 2);
    closeUp->Show("LSR");
    EXPECT_EQ(closeUp->GetLSRPage(), 1);
    closeUp->Hide();
}
