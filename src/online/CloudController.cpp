#include "online/CloudController.h"

namespace {

struct Account {
    std::string userId;
    std::string email;
    std::string pushToken;
    int dependencyStatus = CloudController::kDependencyUnchecked;
};

Account& State()
{
    static Account account;
    return account;
}

} // namespace

bool CloudController::isLogin() { return !State().userId.empty(); }
std::string CloudController::GetUserId() { return State().userId; }
std::string CloudController::GetUserEmail() { return State().email; }
std::string CloudController::PushToken() { return State().pushToken; }
int CloudController::dependencyStatus() { return State().dependencyStatus; }

void CloudController::Initialize() { State().dependencyStatus = kDependencyAvailable; }

void CloudController::SetUser(std::string userId, std::string email)
{
    State().userId = std::move(userId);
    State().email = State().userId.empty() ? std::string() : std::move(email);
}

void CloudController::SetPushToken(std::string token) { State().pushToken = std::move(token); }

void CloudController::Reset() { State() = Account {}; }
