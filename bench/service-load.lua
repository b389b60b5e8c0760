-- wrk script of bench/service-load. LOAD_MODE picks the requests:
--   bare     POST /constant (the bare endpoints)
--   version  POST /api/v1/version with the client secret
--   writes   ranking starts and ends, interleaved, as signed-in users
-- bare and version are static requests, which wrk sends without calling into Lua, so that the
-- loader costs the same per request for a reference and for the service. writes needs a script per
-- request and runs one connection per wrk thread (a script cannot tell a thread's connections
-- apart): each thread takes its share of LOAD_USERS (lines "USER-ID ACCESS-TOKEN") and goes round
-- them, each user alternating a start and an end, so an end is sent only once its start has been
-- answered.
local mode = os.getenv("LOAD_MODE")
local secret = os.getenv("LOAD_SECRET") or ""

wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
if mode == "bare" then
  wrk.path = "/constant"
  wrk.body = "{}"
elseif mode == "version" then
  wrk.path = "/api/v1/version"
  wrk.headers["x-velm-client-secret"] = secret
  wrk.body = '{"app":{"version":"1.0.0"}}'
elseif mode ~= "writes" then
  error("LOAD_MODE must be bare, version or writes")
end

local threads = {}

function setup(thread)
  table.insert(threads, thread)
  thread:set("slot", #threads - 1)
end

function done(summary, latency, requests)
  local bad = 0
  for _, t in ipairs(threads) do
    bad = bad + (t:get("bad") or 0)
  end
  local e = summary.errors
  io.write(string.format(
    'RESULT {"requests":%d,"duration_us":%d,"p50_us":%d,"p99_us":%d,"connect":%d,"read":%d,"write":%d,' ..
    '"status":%d,"timeout":%d,"bad":%d}\n',
    summary.requests, summary.duration, latency:percentile(50), latency:percentile(99), e.connect, e.read,
    e.write, e.status, e.timeout, bad))
end

if mode ~= "writes" then
  return
end

local thread_count = tonumber(os.getenv("LOAD_THREADS") or "1")
local users = {}
local turn = 0
local awaiting = false
bad = 0

function init(args)
  local i = 0
  for line in io.lines(os.getenv("LOAD_USERS")) do
    local id, bearer = string.match(line, "^(%S+) (%S+)$")
    if id then
      if i % thread_count == slot then
        local headers = { ["Content-Type"] = "application/json", ["x-velm-client-secret"] = secret,
                          ["Authorization"] = "Bearer " .. bearer }
        table.insert(users, { id = id, headers = headers, started = false })
      end
      i = i + 1
    end
  end
  if #users == 0 then
    error("no signed-in users for this thread in LOAD_USERS")
  end
end

function request()
  -- A request lost to a reconnect got no response: its user sends the same kind again.
  if not awaiting then
    turn = turn % #users + 1
    users[turn].started = not users[turn].started
  end
  awaiting = true
  local user = users[turn]
  local body = string.format(
    '{"token":"%s","package":"com.bench","score":%d,"RunTimePlatform":"LinuxPlayer","appVersion":"1.0.0"}',
    user.id, turn % 500)
  return wrk.format("POST", "/api/v1/ranking/user/" .. (user.started and "start" or "end"), user.headers, body)
end

-- A write answered but not stored (an end without its start) counts as an error; wrk itself counts
-- statuses from 400.
function response(status, headers, body)
  awaiting = false
  if status < 400 and (status ~= 200 or not string.find(body, '"success"', 1, true)) then
    bad = bad + 1
  end
end
