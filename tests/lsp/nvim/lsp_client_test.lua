-- Neovim's own LSP client against `dudazcli lsp`: diagnostics equal lint's,
-- hover says what explain says, completion after "[" offers the catalogue's
-- sections, and the diagnostics follow an edit.
--
-- Run headless by run_nvim_test.sh, which copies the sample installation and
-- sets DUDAZ_CLI, DUDAZ_ROOT and DUDAZ_START. Exit status 0 when every check
-- passed; 1 with the failures on standard error.

local cli = assert(os.getenv('DUDAZ_CLI'), 'DUDAZ_CLI not set')
local root = assert(os.getenv('DUDAZ_ROOT'), 'DUDAZ_ROOT not set')
local start = assert(os.getenv('DUDAZ_START'), 'DUDAZ_START not set')

local failures = {}
local function check(ok, what)
  if not ok then
    table.insert(failures, what)
  end
  return ok
end

local function finish()
  if #failures == 0 then
    io.stderr:write('all checks passed\n')
    vim.cmd('qall!')
  else
    for _, f in ipairs(failures) do
      io.stderr:write('FAILED: ' .. f .. '\n')
    end
    vim.cmd('cquit 1')
  end
end

-- What dudazcli lint says of the start file, as (line, rule) pairs.
local function lint_of(path)
  local out = vim.fn.system({ cli, 'lint', '--installation', root, '--json', start })
  local found = {}
  for _, f in ipairs(vim.fn.json_decode(out)) do
    if f.path == path then
      table.insert(found, string.format('%d:%s', f.line, f.rule))
    end
  end
  table.sort(found)
  return found
end

-- The latest diagnostics the server published for the file, raw.
local published = {}
local function diagnostics_of(path)
  local found = {}
  for _, d in ipairs(published[vim.uri_from_fname(path)] or {}) do
    table.insert(found, string.format('%d:%s', d.range.start.line + 1, d.code))
  end
  table.sort(found)
  return found
end

local function same(a, b)
  return table.concat(a, ' ') == table.concat(b, ' ')
end

local function run()
  local client_id = vim.lsp.start_client({
    name = 'dudaz',
    cmd = { cli, 'lsp', '--installation', root },
    root_dir = vim.fn.fnamemodify(start, ':h'),
    flags = { debounce_text_changes = 50 },
    handlers = {
      ['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
        published[result.uri] = result.diagnostics
        published.count = (published.count or 0) + 1
        return vim.lsp.handlers['textDocument/publishDiagnostics'](err, result, ctx, config)
      end,
    },
  })
  if not check(client_id ~= nil, 'the client started the server') then
    return
  end

  vim.cmd('edit ' .. vim.fn.fnameescape(start))
  local buf = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buf, client_id)

  -- 1. Diagnostics are lint's: the same lines and rules.
  local expected = lint_of(start)
  check(#expected > 0, 'lint finds something in the sample start file')
  vim.wait(15000, function()
    return published[vim.uri_from_fname(start)] ~= nil
  end, 20)
  local got = diagnostics_of(start)
  check(same(got, expected), 'diagnostics ' .. table.concat(got, ' ') .. ' equal lint ' .. table.concat(expected, ' '))
  for _, d in ipairs(published[vim.uri_from_fname(start)] or {}) do
    check(d.source == 'dudaz', 'diagnostic source is dudaz')
  end

  -- 2. Hover on a key says what explain says.
  local lines = vim.api.nvim_buf_get_lines(buf, 0, -1, false)
  local key_line
  for i, l in ipairs(lines) do
    if l:match('^SplitFiles=') then
      key_line = i - 1
    end
  end
  check(key_line ~= nil, 'the sample start file sets SplitFiles')
  local explain = vim.fn.json_decode(vim.fn.system({ cli, 'explain', '--installation', root, '--json', start, 'Options', 'SplitFiles' }))
  local hover = vim.lsp.buf_request_sync(buf, 'textDocument/hover', {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    position = { line = key_line or 0, character = 2 },
  }, 10000)
  local text = ''
  for _, r in pairs(hover or {}) do
    if r.result and r.result.contents then
      local c = r.result.contents
      text = type(c) == 'string' and c or (c.value or '')
    end
  end
  check(text:find(explain.help, 1, true) ~= nil, 'hover holds the help text of [Options] SplitFiles: ' .. text)
  check(explain.winner ~= vim.NIL and text:find(explain.winner.value, 1, true) ~= nil, 'hover names the winning value')
  for _, a in ipairs(explain.allowedValues) do
    check(text:find(a.value, 1, true) ~= nil, 'hover lists allowed value ' .. a.value)
  end

  -- 3. Completion after "[" on a new line offers the Configs sections.
  local last = vim.api.nvim_buf_line_count(buf)
  vim.api.nvim_buf_set_lines(buf, last, last, false, { '', '[' })
  local completion = vim.lsp.buf_request_sync(buf, 'textDocument/completion', {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    position = { line = last + 1, character = 1 },
    context = { triggerKind = 2, triggerCharacter = '[' },
  }, 10000)
  local labels = {}
  local documented = 0
  for _, r in pairs(completion or {}) do
    local items = r.result and (r.result.items or r.result) or {}
    for _, item in ipairs(items) do
      labels[item.label] = true
      if item.documentation then
        documented = documented + 1
      end
    end
  end
  -- Sections of the catalogue the file does not have yet are offered; those
  -- it has are not (a second head of a name is never read).
  for _, want in ipairs({ 'Graphics', 'Tables', 'Log' }) do
    check(labels[want], 'completion after [ offers ' .. want)
  end
  for _, has in ipairs({ 'Setup', 'Options', 'Index' }) do
    check(not labels[has], 'completion after [ leaves out [' .. has .. '], which the file has')
  end
  check(documented > 0, 'completion items carry documentation')
  vim.api.nvim_buf_set_lines(buf, last, last + 2, false, {})

  -- 4. Edit a line; the diagnostics follow, and equal lint's of the saved file.
  local before = published.count or 0
  lines = vim.api.nvim_buf_get_lines(buf, 0, -1, false)
  for i, l in ipairs(lines) do
    if l:match('^SplitFiles=') then
      vim.api.nvim_buf_set_lines(buf, i - 1, i, false, { 'SplitFile=Heading2' })
    end
  end
  vim.wait(15000, function()
    for _, d in ipairs(published[vim.uri_from_fname(start)] or {}) do
      if d.range.start.line == key_line and d.code == 'unknown-key' then
        return true
      end
    end
    return false
  end, 20)
  check((published.count or 0) > before, 'new diagnostics after the edit')
  local after = diagnostics_of(start)
  vim.cmd('silent write')
  local linted = lint_of(start)
  check(same(after, linted), 'after the edit: diagnostics ' .. table.concat(after, ' ') .. ' equal lint ' .. table.concat(linted, ' '))
  check(not same(after, expected), 'the diagnostics changed with the edit')

  vim.lsp.stop_client(client_id)
end

local ok, err = pcall(run)
check(ok, 'the script ran: ' .. tostring(err))
finish()
