#pragma once

// The save and load progress screen.
// TODO: the bar's images and its layer; showing, hiding and real progress.
class ProgressBar
{
public:
    enum class Type { None = 0, Save = 1, Load = 2 };

    void Show(Type type) { mType = type; }
    Type GetType() const { return mType; }

    // TODO: fill the bar by itself over the given seconds from now.
    void ShowFakeProgress(float seconds) { mFakeProgressSeconds = seconds; }

private:
    Type mType = Type::None;
    float mFakeProgressSeconds = 0.0f;
};
