#pragma once
#include <functional>
#include <string>

// The per-location functions that the game's scripts and scenes call by "<location>-<name>".
// TODO: the table of location functions and the puzzles they create; until it exists no
// function is known and the callback runs at once.
class SceneFunctions
{
public:
    static void Execute(const std::string& location, const std::string& name, const std::function<void()>& callback);
};
