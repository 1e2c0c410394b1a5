#include "CorvelAnalyze.h"

// The text analysis.
// TODO: its window, its enter and exit steps, the Analyze button on text files, the
// translate and anagram-parser menu entries. Until then a text file's state shows nothing
// of its own and these entries do nothing.

void CorvelAnalyze::AnalyzeText_Init()
{
}

void CorvelAnalyze::AnalyzeText_EnterState()
{
}

void CorvelAnalyze::AnalyzeText_ExitState()
{
}

void CorvelAnalyze::AnalyzeText_OnAnalyzeButtonPressed()
{
}

void CorvelAnalyze::AnalyzeText_OnTranslateButtonPressed()
{
}

void CorvelAnalyze::AnalyzeText_OnAnagramParserPressed()
{
}
