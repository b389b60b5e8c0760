-- wrk script of bench/service-load: LOAD_MODE picks the request (version, start, end, bare).
-- Ranking reports use one user per request, "load-THREAD-N", so an end run after a start run of
-- the same shape pairs each end with its own start.
local mode = os.getenv("LOAD_MODE")
local secret = os.getenv("LOAD_SECRET") or ""
local threads = {}
local next_id = 1

function setup(thread)
  thread:set("id", next_id)
  next_id = next_id + 1
  table.insert(threads, thread)
end

function init(args)
  n = 0
  ok = 0
  headers = { ["Content-Type"] = "application/json", ["x-velm-client-secret"] = secret }
end

function request()
  n = n + 1
  if mode == "version" then
    return wrk.format("POST", "/api/v1/version", headers, '{"app":{"version":"1.0.0"}}')
  end
  if mode == "bare" then
    return wrk.format("POST", "/constant", headers, "{}")
  end
  local body = string.format(
    '{"token":"load-%d-%d","package":"com.bench","score":%d,"RunTimePlatform":"LinuxPlayer","appVersion":"1.0.0"}',
    id, n, n % 500)
  return wrk.format("POST", "/api/v1/ranking/user/" .. mode, headers, body)
end

function response(status, headers, body)
  if status == 200 and string.find(body, '"success"', 1, true) then
    ok = ok + 1
  end
end

function done(summary, latency, requests)
  local success = 0
  for _, t in ipairs(threads) do
    success = success + t:get("ok")
  end
  local e = summary.errors
  io.write(string.format(
    'RESULT {"requests":%d,"duration_us":%d,"p50_us":%d,"p99_us":%d,"success":%d,"errors":%d}\n',
    summary.requests, summary.duration, latency:percentile(50), latency:percentile(99), success,
    e.connect + e.read + e.write + e.status + e.timeout))
end
