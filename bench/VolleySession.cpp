#include "VolleySession.h"

#include "BenchSetup.h"

#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "shoot/Shooter.h"

VolleySession::VolleySession(const Options& options)
{
    Log::SetEcho(false);
    _dir = BenchSetup::TempDir("tumbleshot-volley");
    _field = BenchSetup::LateGameStatus(options.ballCount, options.hp, options.bricks, true, options.angle);
    BenchSetup::DataDir data;
    data.status = _field;
    BenchSetup::PrepareDataDir(_dir, data);

    AppOptions app;
    app.headless = true;
    app.dataDir = _dir.string();
    app.screenWidth = options.width;
    app.screenHeight = options.height;
    app.seed = options.seed;
    _session = std::make_unique<GameSession>(app);
    AutoPlayer::Options play;
    play.restart = AutoPlayer::Restart::Stop;
    play.seed = options.seed;
    _player = std::make_unique<AutoPlayer>(*_session, play);
    _player->Attach();
}

VolleySession::~VolleySession()
{
    _session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
}

Shooter& VolleySession::shooter() const { return *InGameController::_instance->_shooter; }

bool VolleySession::VolleyRunning() const
{
    const Shooter& s = shooter();
    return !s._ball_OnMove_List.empty() || (!s._ball_ReadyToShoot_List.empty() && s.IsVolleyRunning());
}

int VolleySession::Flying() const { return static_cast<int>(shooter()._ball_OnMove_List.size()); }

bool VolleySession::RunUntilAirborne(float realDelta, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (Flying() > 0)
            return true;
        _session->RunFrame(realDelta);
    }
    return Flying() > 0;
}
