/*
 * Keeps the program's help as fixed text, one string literal per function, with nothing computed
 * or filled in. The returned pointers refer to static storage, so callers may hold them for the
 * life of the process and must not free them. Since the texts are written by hand, they agree with
 * the option parsing only as long as both are changed together: a new option, another default or a
 * different range has to be entered here as well as in the code that reads it.
 */
#include "admin/HelpText.h"

// Names only a part of serve's options. The front's limits and the sign-in providers are left to
// Serve(), which keeps this text short enough to follow an error message. Square brackets mark
// what may be left out, and capitals stand for a value the operator fills in.
const char* HelpText::Usage()
{
    return "usage: tumbleshot-service serve [--listen HOST:PORT] [--db URL] [--secret-file FILE] [--public-url URL]\n"
           "                                [--config FILE] [--now ISO] [--analytics-days N]\n"
           "                                [--access-token-seconds N] [--sample-more-games]\n"
           "       tumbleshot-service admin [--db URL] [--json] COMMAND ...\n"
           "       tumbleshot-service [serve|admin] --help\n"
           "       tumbleshot-service --version\n";
}

// Describes the two commands and the program-wide options, but not the options of each command,
// for which it points to their own --help. It ends with an empty line, so whatever is printed
// after it starts as a separate paragraph.
const char* HelpText::Service()
{
    return "tumbleshot-service: the game's app service (its API, web pages, sign-in, push and analytics).\n"
           "\n"
           "  serve   serves the game and browsers over HTTP until SIGTERM or SIGINT\n"
           "  admin   the operator's commands, run on the database directly\n"
           "\n"
           "  --help      this text; `serve --help` and `admin --help` list their options and commands\n"
           "  --version   the program's version\n"
           "\n";
}

const char* HelpText::Serve()
{
    // The compiler joins neighbouring literals, so a printed line ends only where "\n" stands. The
    // --write-seconds entry is split in the source after "(default " and still prints as one line.
    // The rule that an option given here wins works by name: a single --provider on the command
    // line leaves out all `provider` lines of the settings file, it does not add to them.
    return "usage: tumbleshot-service serve [OPTION...]\n"
           "Serves the game's API, its pages and its push streams until SIGTERM or SIGINT.\n"
           "\n"
           "  --listen HOST:PORT          where to listen; default 127.0.0.1:0, a free port. When ready it prints\n"
           "                              one line on stdout, \"listening http://HOST:PORT\"; logs go to stderr\n"
           "  --db URL                    sqlite:PATH (default: $XDG_DATA_HOME/tumbleshot-service/service.db)\n"
           "                              or postgresql://... (a password goes in a PGPASSFILE, not here)\n"
           "  --secret-file FILE          the client secret, at least 32 characters (default:\n"
           "                              $XDG_CONFIG_HOME/tumbleshot-service/client-secret, made 0600 with 125\n"
           "                              random letters and digits when it does not exist)\n"
           "  --public-url URL            the address the game and browsers reach the service at\n"
           "  --config FILE               settings as lines \"NAME = VALUE\" (or \"NAME\" alone for a switch),\n"
           "                              NAME an option without its dashes; an option given here wins\n"
           "  --now ISO                   sets the service's clock, e.g. 2026-12-21T10:00:00Z (for tests)\n"
           "  --analytics-days N          days an analytics event is kept (default 90)\n"
           "  --access-token-seconds N    lifetime of a signed-in game's access token (default 3600)\n"
           "  --sample-more-games         puts two sample entries in the more-games list of a database without one\n"
           "The front's limits:\n"
           "  --max-connections N         open connections in all (default 0: half the descriptor limit)\n"
           "  --max-connections-per-address N   open connections of one client address (default 256)\n"
           "  --max-streams-per-token N   push streams of one push token (default 8)\n"
           "  --head-seconds S            a request must be complete this long after its first byte (default 10)\n"
           "  --idle-seconds S            a kept-alive connection waits this long for its next request (default 30)\n"
           "  --write-seconds S           a reply or push event not taken this long closes the connection (default "
           "10)\n"
           "  --pool-threads N            threads doing the routes' database work (default 16)\n"
           "  --pool-queue N              requests that may wait for one; beyond, 503 (default 256)\n"
           "  --loop-threads N            threads of the event loop (default 0: one per usable core, at most 4)\n"
           "Sign-in with outside OpenID Connect providers:\n"
           "  --provider ID=ISSUER,CLIENT_ID,SECRET_FILE   a provider the game's button ID goes to (repeatable)\n"
           "  --provider-signer ID=TEAM_ID,KEY_ID          the provider's client secret is a JWT signed with the\n"
           "                              ES256 key in its SECRET_FILE (Apple)\n"
           "  --provider-ca-file FILE     the certificates providers are checked against\n"
           "  --provider-timeout SECONDS  how long a provider may take to answer (default 10)\n"
           "  --local-accounts on|off     the service's own name-and-password accounts (default on)\n"
           "  --help                      this text\n";
}

// Lists the commands with their own options beside them, while --db and --json stand before
// COMMAND because they apply to whichever command follows. A bar separates alternatives: `on|off`
// wants one of the two words.
const char* HelpText::Admin()
{
    // As in Serve(), a source row without "\n" runs on into the next: the `version set` entry is
    // split before "update" but prints as one line.
    return "usage: tumbleshot-service admin [--db URL] [--json] COMMAND ...\n"
           "Works on the database directly; prints its result as text, or as one JSON value with --json.\n"
           "\n"
           "  --db URL   sqlite:PATH (default: $XDG_DATA_HOME/tumbleshot-service/service.db) or postgresql://...\n"
           "  --json     the result as one JSON value\n"
           "\n"
           "Commands:\n"
           "  version set VERSION [--force]        the newest version (dotted numbers); --force makes older games "
           "update\n"
           "  notice add URL|--title TITLE [--body TEXT] [--link URL] [--type TYPE] [--margins L T R B] [--lang LANG]\n"
           "                                       URL and --link: http(s)://HOST... or /PATH on this service\n"
           "  notice remove ID\n"
           "  notice list\n"
           "  notice announce-update on|off [--force]\n"
           "  ranking list [--week current|YYYY-MM-DD]\n"
           "  backup get USER\n"
           "  earlier set USER BEST DATE [--provider ID]   DATE as \"MM/dd/yyyy HH:mm:ss\"\n"
           "  config set KEY VALUE                 latest-version VERSION, force-update|announce-update|\n"
           "                                       announce-force|identity on|off, rate-limit N (requests a second,\n"
           "                                       0: no limit), IsReviveFeature|IsBackUpFeature true|false,\n"
           "                                       MoreGames JSON\n"
           "  config list\n"
           "  push send USER TEXT [--title TITLE] [KEY=VALUE...]\n"
           "  analytics list\n"
           "  account list\n"
           "  account delete USER\n"
           "  identity off|on\n"
           "  moregames add NAME PICTURE_KO PICTURE_EN --url-android URL [--url-ios URL] [--inactive]\n"
           "  moregames remove NAME\n"
           "  moregames list\n"
           "  shop set ADID --activated N|TEXT [--notice TITLE TEXT] [--urgency N]\n"
           "  --help                               this text\n";
}
