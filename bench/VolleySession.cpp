/*
 * Sets up a saved game in a temporary data folder, starts a GameSession on it and keeps the balls
 * that the start has made ready to shoot. Launch then runs frames until those balls fly and, in
 * the trapped case, gives each its own velocity. The kept balls are plain pointers that this class
 * does not own, and shooter() goes through the global InGameController, so both are for use while
 * the session lives.
 */
#include "VolleySession.h"

#include "BenchSetup.h"

#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Transform.h"
#include "shoot/Ball.h"
#include "shoot/Shooter.h"

#include <algorithm>

VolleySession::VolleySession(const Options& options)
    : _trapped(options.trapped)
{
    Log::SetEcho(false);
    _dir = BenchSetup::TempDir("tumbleshot-volley");
    _field = options.trapped ? BenchSetup::TrappedStatus(options.ballCount, options.turn)
                             : BenchSetup::LateGameStatus(options.ballCount, options.turn, true);
    BenchSetup::DataDir data;
    data.status = _field;
    BenchSetup::PrepareDataDir(_dir, data);

    AppOptions app;
    app.headless = !options.window;
    app.dataDir = _dir.string();
    app.screenWidth = options.width;
    app.screenHeight = options.height;
    app.seed = options.seed;
    _session = std::make_unique<GameSession>(app);
    AutoPlayer::Options play;
    play.restart = AutoPlayer::Restart::Stop;
    // A late field moved down ends in the revive offer; taking it lets a next volley be shot.
    play.acceptRevive = true;
    play.seed = options.seed;
    if (options.autoplay) {
        _player = std::make_unique<AutoPlayer>(*_session, play);
        _player->Attach();
    }

    // The start has replayed the saved shot: every fired ball waits for its launch tick.
    const Shooter& s = shooter();
    // A copy, so that Launch and balls() keep the same balls in the same order however the
    // shooter's own list changes.
    _fired = s._ball_ReadyToShoot_List;
    if (!_trapped)
        return;
    for (std::size_t i = 0; i < _fired.size(); ++i) {
        Ball* ball = _fired[i];
        // Without a delay of their own the balls can leave together instead of one by one.
        ball->_frameDelay = 0;
        const Vector2 p = BenchSetup::TrappedPosition(static_cast<int>(i));
        ball->_transform->position({ p.x, p.y, 0 });
    }
}

VolleySession::~VolleySession()
{
    // The session ends before its folder is removed. A failed removal is dropped, since an
    // exception leaving a destructor would end the program.
    _session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
}

Shooter& VolleySession::shooter() const { return *InGameController::_instance->_shooter; }

bool VolleySession::VolleyRunning() const
{
    const Shooter& s = shooter();
    // A ball in flight is enough by itself; balls that are only ready count while the shooter says
    // its volley runs.
    return !s._ball_OnMove_List.empty() || (!s._ball_ReadyToShoot_List.empty() && s.IsVolleyRunning());
}

int VolleySession::Flying() const { return static_cast<int>(shooter()._ball_OnMove_List.size()); }

bool VolleySession::Launch(float realDelta, int maxFrames)
{
    if (_fired.empty())
        return false;
    if (!_trapped) {
        for (int i = 0; i < maxFrames && Flying() == 0; ++i)
            _session->RunFrame(realDelta);
        return Flying() > 0;
    }
    // all_of is true for an empty list, which is why a session without fired balls was turned away
    // above.
    auto launched = [this] {
        return std::all_of(_fired.begin(), _fired.end(),
            [](const Ball* b) { return b->_rigidbody->bodyType() == RigidbodyType2D::Dynamic; });
    };
    for (int i = 0; i < maxFrames && !launched(); ++i)
        _session->RunFrame(realDelta);
    if (!launched())
        return false;
    // Index i is the one given to TrappedPosition, so each ball gets the place and the velocity of
    // the same number.
    for (std::size_t i = 0; i < _fired.size(); ++i)
        _fired[i]->_rigidbody->velocity(BenchSetup::TrappedVelocity(static_cast<int>(i)));
    return true;
}
