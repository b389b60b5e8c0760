#pragma once

#include "app/RunnerProcess.h"
#include "platform/storage/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Every run gets its own data folder below a fresh temporary folder, so a run always starts as a
// first start unless the test reuses the folder on purpose.
class RunnerFixture : public ::testing::Test {
protected:
    std::filesystem::path Path(const std::string& name) const { return _folder.Path() / name; }

    // `--data-dir <dataName> --network off`, then `args`.
    std::vector<std::string> Args(const std::vector<std::string>& args = {}, const std::string& dataName = "data") const
    {
        std::vector<std::string> all = { "--data-dir", Path(dataName).string(), "--network", "off" };
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    RunnerProcess::Result Run(const std::string& script, const std::vector<std::string>& args = {},
        const std::string& dataName = "data") const
    {
        return RunnerProcess::Run(Args(args, dataName), script, Path(dataName + ".stderr"));
    }

    // One dump line; a discarded value when it is no JSON object.
    static nlohmann::json Parse(const std::string& line)
    {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        return j.is_object() ? j : nlohmann::json(nlohmann::json::value_t::discarded);
    }

    static std::string Describe(const RunnerProcess::Result& r)
    {
        std::string text = r.exit.timedOut ? "timed out"
            : r.exit.exited                ? "exit " + std::to_string(r.exit.code)
                                           : "signal " + std::to_string(r.exit.signal);
        text += "\n--- stdout\n";
        for (const std::string& line : r.lines)
            text += line.substr(0, 300) + "\n";
        // The log is long; the runner's own messages are at its end.
        text += "--- stderr (end)\n" + (r.errors.size() > 1500 ? r.errors.substr(r.errors.size() - 1500) : r.errors);
        return text;
    }

    static bool ExitedCleanly(const RunnerProcess::Result& r) { return r.exit.exited && r.exit.code == 0; }

    // A runner to talk to, line by line.
    std::unique_ptr<RunnerProcess> Launch(
        const std::vector<std::string>& args = {}, const std::string& dataName = "data") const
    {
        return std::make_unique<RunnerProcess>(Args(args, dataName), Path(dataName + ".stderr"));
    }

    // Asks for a dump and returns its line; empty when the runner gave none.
    static std::string DumpLine(RunnerProcess& runner)
    {
        if (!runner.Send("dump"))
            return {};
        return runner.ReadLine().value_or(std::string());
    }

    static nlohmann::json Dump(RunnerProcess& runner) { return Parse(DumpLine(runner)); }

    // From a first start to the first aim of a game, as a player does it: every popup that comes
    // up (the offline alert, the five pages of the how-to-play guide) is closed, then Play pressed.
    static ::testing::AssertionResult StartGame(RunnerProcess& runner)
    {
        for (int step = 0; step < 300; ++step) {
            const nlohmann::json dump = Dump(runner);
            if (dump.is_discarded())
                return ::testing::AssertionFailure() << "the runner stopped answering:\n" << runner.Errors();
            if (dump["aiming"] == true)
                return ::testing::AssertionSuccess();
            const nlohmann::json& buttons = dump["buttons"];
            auto shown
                = [&](const char* name) { return std::find(buttons.begin(), buttons.end(), name) != buttons.end(); };
            if (shown("btn_Close"))
                runner.Send("click btn_Close");
            else if (shown("_button_ScreenTouch"))
                runner.Send("click _button_ScreenTouch");
            else if (dump["popup"].is_null() && shown("_button_Play"))
                runner.Send("click _button_Play");
            else
                runner.Send("frames 5");
        }
        return ::testing::AssertionFailure() << "no game to aim in after 300 steps";
    }

    // `quit`, and the runner ends normally.
    static ::testing::AssertionResult Quit(RunnerProcess& runner)
    {
        runner.Send("quit");
        const RunnerProcess::Exit exit = runner.Wait();
        if (exit.exited && exit.code == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "quit ended with code " << exit.code << ", signal " << exit.signal << "\n"
            << runner.Errors();
    }

    TempFolder _folder;
};
