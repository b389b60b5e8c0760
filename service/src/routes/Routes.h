#pragma once

#include "routes/RouteContext.h"

namespace httplib {
class Server;
}

// One function per endpoint family; each registers its routes on the server.
void AddVersionRoutes(httplib::Server& server, RouteContext& context);
void AddNoticeRoutes(httplib::Server& server, RouteContext& context);
void AddRankingRoutes(httplib::Server& server, RouteContext& context);
void AddPushRoutes(httplib::Server& server, RouteContext& context);
void AddBackupRoutes(httplib::Server& server, RouteContext& context);
void AddShopRoutes(httplib::Server& server, RouteContext& context);
void AddHealthRoutes(httplib::Server& server, RouteContext& context);
void AddAuthRoutes(httplib::Server& server, RouteContext& context);
void AddIdentityRoutes(httplib::Server& server, RouteContext& context);
void AddConfigRoutes(httplib::Server& server, RouteContext& context);
void AddAnalyticsRoutes(httplib::Server& server, RouteContext& context);
// The pages the game shows in its web view: public, no client secret.
void AddPageRoutes(httplib::Server& server, RouteContext& context);
void AddMoreGamesRoutes(httplib::Server& server, RouteContext& context);
