#pragma once

#include "routes/RouteContext.h"

#include "http/Router.h"

// One function per endpoint family; each registers its routes on the server.
void AddVersionRoutes(Router& router, RouteContext& context);
void AddNoticeRoutes(Router& router, RouteContext& context);
void AddRankingRoutes(Router& router, RouteContext& context);
void AddPushRoutes(Router& router, RouteContext& context);
void AddBackupRoutes(Router& router, RouteContext& context);
void AddShopRoutes(Router& router, RouteContext& context);
void AddHealthRoutes(Router& router, RouteContext& context);
void AddAuthRoutes(Router& router, RouteContext& context);
// The callback of outside identity providers.
void AddFederationRoutes(Router& router, RouteContext& context);
void AddIdentityRoutes(Router& router, RouteContext& context);
void AddConfigRoutes(Router& router, RouteContext& context);
void AddAnalyticsRoutes(Router& router, RouteContext& context);
// The pages the game shows in its web view: public, no client secret.
void AddPageRoutes(Router& router, RouteContext& context);
void AddMoreGamesRoutes(Router& router, RouteContext& context);
