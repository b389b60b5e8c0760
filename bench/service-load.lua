-- wrk script of bench/service-load: LOAD_MODE picks the request (version, start, end, bare).
-- Ranking reports: wrk runs one connection per thread, and each thread reports as its own user
-- from LOAD_USERS (lines "USER-ID ACCESS-TOKEN"), with that user's bearer. In the end mode each
-- connection alternates a start and an end, so every end has an open start of its own user; the
-- figures of that mode are the ends' alone, timed here.
local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } load_timespec;
int clock_gettime(int clock, load_timespec* at);
]]
local CLOCK_MONOTONIC = 1

local mode = os.getenv("LOAD_MODE")
local secret = os.getenv("LOAD_SECRET") or ""
local threads = {}
local users = {}

local users_path = os.getenv("LOAD_USERS") or ""
if users_path ~= "" then
  for line in io.lines(users_path) do
    local id, bearer = string.match(line, "^(%S+) (%S+)$")
    if id then
      table.insert(users, { id = id, bearer = bearer })
    end
  end
end

function setup(thread)
  table.insert(threads, thread)
  local user = users[#threads]
  if user then
    thread:set("user_id", user.id)
    thread:set("bearer", user.bearer)
  end
end

local clock = ffi.new("load_timespec")
local function now_us()
  ffi.C.clock_gettime(CLOCK_MONOTONIC, clock)
  return tonumber(clock.tv_sec) * 1000000 + tonumber(clock.tv_nsec) / 1000
end

function init(args)
  n = 0
  ok = 0
  starts = 0
  end_us = {}
  next_kind = "start"
  sent_kind = nil
  sent_at = 0
  headers = { ["Content-Type"] = "application/json", ["x-velm-client-secret"] = secret }
  if (mode == "start" or mode == "end") and not user_id then
    error("ranking modes need one signed-in user per connection in LOAD_USERS")
  end
  if user_id then
    headers["Authorization"] = "Bearer " .. bearer
  end
end

local function report(kind)
  local body = string.format(
    '{"token":"%s","package":"com.bench","score":%d,"RunTimePlatform":"LinuxPlayer","appVersion":"1.0.0"}',
    user_id, n % 500)
  return wrk.format("POST", "/api/v1/ranking/user/" .. kind, headers, body)
end

function request()
  n = n + 1
  if mode == "version" then
    return wrk.format("POST", "/api/v1/version", headers, '{"app":{"version":"1.0.0"}}')
  end
  if mode == "bare" then
    return wrk.format("POST", "/constant", headers, "{}")
  end
  if mode == "start" then
    return report("start")
  end
  -- A request lost to a reconnect is sent again as the same kind.
  sent_kind = next_kind
  local r = report(sent_kind)
  sent_at = now_us()
  return r
end

function response(status, headers, body)
  local success = status == 200 and string.find(body, '"success"', 1, true) ~= nil
  if mode ~= "end" then
    if success then
      ok = ok + 1
    end
    return
  end
  if sent_kind == "start" then
    starts = starts + 1
    if success then
      next_kind = "end"
    end
  elseif sent_kind == "end" then
    table.insert(end_us, now_us() - sent_at)
    if success then
      ok = ok + 1
    end
    next_kind = "start"
  end
  sent_kind = nil
end

local function percentile(sorted, p)
  if #sorted == 0 then
    return 0
  end
  return sorted[math.max(1, math.ceil(#sorted * p / 100))]
end

function done(summary, latency, requests)
  local success = 0
  local starts_seen = 0
  local ends = {}
  for _, t in ipairs(threads) do
    success = success + t:get("ok")
    starts_seen = starts_seen + t:get("starts")
    for _, us in ipairs(t:get("end_us")) do
      table.insert(ends, us)
    end
  end
  local e = summary.errors
  local errors = e.connect + e.read + e.write + e.status + e.timeout
  if mode == "end" then
    table.sort(ends)
    io.write(string.format(
      'RESULT {"requests":%d,"duration_us":%d,"p50_us":%d,"p99_us":%d,"success":%d,"errors":%d,"starts":%d}\n',
      #ends, summary.duration, percentile(ends, 50), percentile(ends, 99), success, errors, starts_seen))
    return
  end
  io.write(string.format(
    'RESULT {"requests":%d,"duration_us":%d,"p50_us":%d,"p99_us":%d,"success":%d,"errors":%d}\n',
    summary.requests, summary.duration, latency:percentile(50), latency:percentile(99), success, errors))
end
