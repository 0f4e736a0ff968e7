// The agent server under the official MCP TypeScript SDK client, started the way MCP hosts
// start it: a child process with a small environment, spoken to through Client and
// StdioClientTransport. Every tool is called with valid and with invalid arguments; the SDK
// must accept every answer, every failure must be a result marked isError, and the server must
// exit by itself once the client closes.
//
//   scripts/test-env node tests/interop/mcp_sdk_client.test.mjs build/quillmar
//
// CTest runs it inside a scripts/test-env of its own, which gives it a private keyring. The
// outside services are a small fake on 127.0.0.1; a session that must not reach them gets
// addresses on a closed loopback port.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { generateKeyPairSync } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import Ajv from 'ajv';

import { serverCapabilities } from './offline_server.mjs';

const executable = process.argv[2];
assert.ok(executable, 'usage: node mcp_sdk_client.test.mjs PATH-TO-QUILLMAR');

// Inside scripts/test-env this is the private keyring's bus; outside it there is no keyring
// these tests may touch.
const keyringBus = process.env.QUILLMAR_TEST_KEYRING_BUS;

const temp = mkdtempSync(join(tmpdir(), 'quillmar-interop-'));
after(() => rmSync(temp, { recursive: true, force: true }));

// Google's token, admin, data and Search Console services and Apple's lookup, sales reports and reviews, as far as a
// refresh and a property listing need them.
const requests = [];
const fake = createServer((request, response) => {
  let body = '';
  request.on('data', chunk => (body += chunk));
  request.on('end', () => {
    const path = request.url.split('?')[0];
    requests.push({ path, body });
    const answers = {
      '/token': [200, { access_token: 'ya29.interop' }],
      '/v1beta/accountSummaries': [
        200,
        {
          accountSummaries: [
            { displayName: 'Me', propertySummaries: [{ property: 'properties/564127557', displayName: 'Blog' }] }
          ]
        }
      ],
      '/v1beta/properties/564127557:runReport': [200, {}],
      // An account with no Search Console property: the listing's siteEntry is left out.
      '/webmasters/v3/sites': [200, {}],
      '/lookup': [200, { results: [{ trackId: 111, averageUserRating: 4.5, userRatingCount: 20 }] }],
      // Refused at once: fetching 90 days of reports would only slow the test down.
      '/v1/salesReports': [401, { errors: [{ status: '401', code: 'NOT_AUTHORIZED' }] }],
      // A key without the role to read reviews: a note of the refresh, not a failure.
      '/v1/apps/111/customerReviews': [403, {
        errors: [{
          id: 'f2c1b1a0', status: '403', code: 'FORBIDDEN_ERROR',
          title: 'This request is forbidden for security reasons',
          detail: 'The API key in use does not allow this request'
        }]
      }]
    };
    const [status, answer] = answers[path] ?? [404, {}];
    response.writeHead(status, { 'Content-Type': 'application/json' });
    response.end(JSON.stringify(answer));
  });
});
let fakeURL;
// A loopback port nothing listens on: connections to it are refused at once.
let closedURL;
before(async () => {
  await new Promise(resolve => fake.listen(0, '127.0.0.1', resolve));
  fakeURL = `http://127.0.0.1:${fake.address().port}`;
  const probe = createServer();
  await new Promise(resolve => probe.listen(0, '127.0.0.1', resolve));
  closedURL = `http://127.0.0.1:${probe.address().port}`;
  await new Promise(resolve => probe.close(resolve));
});
after(() => fake.close());

function serviceURLs(base) {
  return {
    QUILLMAR_GOOGLE_TOKEN_URL: base,
    QUILLMAR_GOOGLE_AUTH_URL: base,
    QUILLMAR_GA_ADMIN_URL: base,
    QUILLMAR_GA_DATA_URL: base,
    QUILLMAR_SEARCH_CONSOLE_URL: base,
    QUILLMAR_ASC_URL: base,
    QUILLMAR_APPSTORE_LOOKUP_URL: base
  };
}

// Starts the server as a host would and connects. Records the ids the client sends and the ids
// of the answers, every error the SDK reports, the server's standard error and its exit.
// The servers of a test that stopped half-way, killed once every test is done: a failed
// assertion then ends the run instead of leaving node waiting on their pipes.
const running = new Set();
after(() => running.forEach(session => session.transport._process?.kill('SIGKILL')));

async function connect(name, extraEnvironment) {
  const home = mkdtempSync(join(temp, `${name}-home-`));
  const workspace = join(temp, `${name}-workspace`);
  const transport = new StdioClientTransport({
    command: executable,
    args: ['--mcp'],
    env: {
      HOME: home,
      PATH: '/usr/bin:/bin',
      USER: process.env.USER ?? 'quillmar',
      SHELL: '/bin/sh',
      TERM: 'dumb',
      QUILLMAR_WORKSPACE: workspace,
      ...extraEnvironment
    },
    stderr: 'pipe'
  });
  const session = { transport, workspace, sentIDs: [], answeredIDs: [], errors: [], stderr: '', exit: null };
  transport.stderr.on('data', chunk => (session.stderr += chunk));
  const send = transport.send.bind(transport);
  transport.send = message => {
    if ('id' in message && 'method' in message) session.sentIDs.push(message.id);
    return send(message);
  };
  // The client installs its handler once, in connect(); wrap whatever it installs.
  let handler;
  Object.defineProperty(transport, 'onmessage', {
    get: () => handler,
    set: fn => {
      handler = fn && ((message, extra) => {
        if ('id' in message && !('method' in message)) session.answeredIDs.push(message.id);
        fn(message, extra);
      });
    }
  });
  const client = new Client({ name: 'quillmar-interop', version: '1.0.0' });
  client.onerror = error => session.errors.push(error);
  await client.connect(transport);
  transport._process.once('exit', (code, signal) => (session.exit = { code, signal }));
  running.add(session);
  session.client = client;
  return session;
}

// Closes the client and checks that the server ended by itself, with status 0, before the
// SDK's two-second grace period ran out, and said nothing on standard error.
async function closeCleanly(session) {
  const process = session.transport._process;
  const exited = new Promise(resolve => process.once('close', resolve));
  const started = Date.now();
  await session.client.close();
  await exited;
  running.delete(session);
  assert.deepEqual(session.exit, { code: 0, signal: null });
  assert.ok(Date.now() - started < 2000, `the server took ${Date.now() - started} ms to exit`);
  assert.equal(session.stderr, '');
  assert.deepEqual(session.errors, []);
}

// Reads, changes and writes workspace.json as the settings screen would.
function changeSettings(workspace, settings) {
  const file = join(workspace, 'workspace.json');
  const stored = JSON.parse(readFileSync(file, 'utf8'));
  Object.assign(stored.settings, settings);
  writeFileSync(file, JSON.stringify(stored));
}

function assertSucceeded(result, what) {
  assert.equal(result.isError, undefined, `${what}: ${JSON.stringify(result)}`);
  assert.equal(typeof result.structuredContent, 'object', what);
  assert.deepEqual(JSON.parse(result.content[0].text), result.structuredContent, what);
}

function assertFailed(result, what) {
  assert.equal(result.isError, true, `${what}: ${JSON.stringify(result)}`);
  assert.equal(result.structuredContent, undefined, what);
  assert.equal(result.content.length, 1, what);
  assert.equal(result.content[0].type, 'text', what);
  assert.ok(result.content[0].text.length > 0, what);
  return result.content[0].text;
}

// Calls, in this order, each with arguments its input schema accepts and that must succeed.
// Afterwards the workspace has a site "blog", an app, and a dashboard "launch" with one widget.
const validCalls = [
  ['get_status', {}],
  ['list_sites', {}],
  ['list_apps', {}],
  ['list_dashboards', {}],
  ['query_metric', { metric: 'users', site_ids: ['blog'], days: 7, breakdown: 'page', event: 'signup' }],
  ['compare_periods', { metric: 'sessions', site_ids: [], days: 400 }],
  ['query_metric', { metric: 'users', start: '2025-02-01', end: '2025-02-28', compare: 'previous_weekdays' }],
  ['compare_periods', { metric: 'appDownloads', app_ids: ['111'], start: '2025-11-01', compare: 'year' }],
  ['what_changed', {}],
  ['what_changed', { days: 30 }],
  ['discover_ga4_properties', {}],
  ['add_site', { name: 'Blog', ga4_property_id: '564127557', url: 'https://blog.example' }],
  ['update_site', { site_id: 'blog', name: 'The Blog', ga4_property_id: '564127557', url: 'https://blog.example/' }],
  ['add_site', { name: 'Shop', ga4_property_id: '1' }],
  ['archive_site', { site_id: 'shop' }],
  ['add_app', { apple_id: '111', name: 'Tide', site_id: 'blog' }],
  ['list_reviews', { app_ids: ['111'], stars: [1, 2], days: 30, limit: 10 }],
  ['create_dashboard', { name: 'Launch' }],
  ['add_widget', {
    dashboard_id: 'launch', title: 'Visitors', kind: 'stackedBars', metric: 'pageViews',
    site_ids: ['blog'], days: 14, breakdown: 'page', event: 'signup'
  }],
  ['add_widget', { dashboard_id: 'launch', title: 'Gone soon', kind: 'number', metric: 'rating' }],
  ['remove_widget', { dashboard_id: 'launch', widget_id: 'gone-soon' }],
  ['add_note', { text: 'Launched the pricing page', day: '2026-12-01', last_day: '2026-12-03', site_ids: ['blog'] }],
  ['list_notes', { site_ids: ['blog'], days: 30 }],
  ['set_app_store_key', { key_id: '2X9R4HXF34', issuer_id: '57246542-96fe-1a63-e053-0824d011072a', vendor_number: '85012345' }],
  ['set_app_store_key', { key_id: '7QK2M9ZD1C', issuer_id: '57246542-96fe-1a63-e053-0824d011072a', vendor_number: '85012345', replace_existing: true }],
  ['refresh_all', {}]
];

// Calls that must fail: wrong types, missing and blank required arguments, values out of
// range, and ids that do not exist. `schema` tells whether the input schema rejects them too
// (the rest are well-formed but refer to something missing or already there).
const invalidCalls = [
  ['query_metric', {}, { schema: false }],
  ['query_metric', { metric: 'Users' }, { schema: false }],
  ['query_metric', { metric: 5 }, { schema: false }],
  ['query_metric', { metric: 'users', days: 0 }, { schema: false }],
  ['query_metric', { metric: 'users', days: 401 }, { schema: false }],
  ['compare_periods', { metric: 'visits' }, { schema: false }],
  ['compare_periods', { metric: 'users', days: -3 }, { schema: false }],
  ['compare_periods', { metric: 'users', start: '2025-3-1' }, { schema: false }],
  ['compare_periods', { metric: 'users', compare: 'none' }, { schema: false }],
  ['query_metric', { metric: 'users', start: '2025-03-10', end: '2025-03-09' }, { schema: true }],
  ['query_metric', { metric: 'users', end: '9999-12-31' }, { schema: true }],
  ['what_changed', { start: 'yesterday' }, { schema: true }],
  ['what_changed', { days: 0 }, { schema: false }],
  ['add_site', { name: 'X' }, { schema: false }],
  ['add_site', { name: 'X', ga4_property_id: '12a' }, { schema: true }],
  ['add_site', { name: 7, ga4_property_id: '2' }, { schema: false }],
  ['add_site', { name: 'Again', ga4_property_id: '564127557' }, { schema: true }],
  ['update_site', {}, { schema: false }],
  ['update_site', { site_id: 'nope' }, { schema: true }],
  ['archive_site', { site_id: '   ' }, { schema: true }],
  ['archive_site', { site_id: ['blog'] }, { schema: false }],
  ['add_app', { apple_id: '1' }, { schema: false }],
  ['add_app', { apple_id: 1, name: 'x' }, { schema: false }],
  ['create_dashboard', { name: '' }, { schema: true }],
  ['create_dashboard', { name: null }, { schema: false }],
  ['add_widget', { dashboard_id: 'launch', title: 'T', kind: 'pie', metric: 'users' }, { schema: false }],
  ['add_widget', { dashboard_id: 'launch', title: 'T', kind: 'line' }, { schema: false }],
  ['add_widget', { dashboard_id: 'none', title: 'T', kind: 'line', metric: 'users' }, { schema: true }],
  ['add_widget', { dashboard_id: 'launch', title: 'T', kind: 'line', metric: 'users', days: 1000 }, { schema: false }],
  ['remove_widget', { dashboard_id: 'main' }, { schema: false }],
  ['remove_widget', { dashboard_id: 'none', widget_id: 'x' }, { schema: true }],
  ['add_note', { text: 'T' }, { schema: false }],
  ['add_note', { text: 'T', day: '2026-02-30' }, { schema: true }],
  ['add_note', { text: 'x'.repeat(201), day: '2026-12-01' }, { schema: true }],
  ['list_notes', { days: 0 }, { schema: false }],
  ['list_reviews', { stars: [0] }, { schema: false }],
  ['list_reviews', { limit: 501 }, { schema: false }],
  ['list_reviews', { app_ids: ['999'] }, { schema: true }],
  ['remove_note', {}, { schema: false }],
  ['remove_note', { note_id: 'no-such-note' }, { schema: true }],
  ['set_app_store_key', { key_id: 'K', vendor_number: 'V' }, { schema: false }],
  ['set_app_store_key', { key_id: 'K', issuer_id: 'I', vendor_number: 'V', replace_existing: 'true' }, { schema: false }],
  ['set_app_store_key', { key_id: 'K', issuer_id: 'I', vendor_number: 'V' }, { schema: true }]
];

test('every tool through the SDK client, with valid and invalid arguments', { skip: !keyringBus && 'needs the private keyring of scripts/test-env' }, async () => {
  // A Google sign-in in the private keyring, so that discovery and the refresh reach the fake.
  execFileSync('secret-tool', ['store', '--label=Quillmar', 'service', 'app.quillmar.Quillmar',
    'account', 'google.refresh-token'], {
    input: '1//interop-refresh-token',
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: keyringBus }
  });
  const { privateKey } = generateKeyPairSync('ec', {
    namedCurve: 'prime256v1',
    privateKeyEncoding: { type: 'pkcs8', format: 'pem' },
    publicKeyEncoding: { type: 'spki', format: 'pem' }
  });
  const session = await connect('tools', {
    DBUS_SESSION_BUS_ADDRESS: keyringBus,
    QUILLMAR_ASC_PRIVATE_KEY: privateKey,
    ...serviceURLs(fakeURL)
  });
  const { client } = session;

  // The SDK numbers its requests from 0: initialize went out as 0 and its answer came back.
  assert.equal(session.sentIDs[0], 0);
  assert.equal(session.answeredIDs[0], 0);
  assert.deepEqual(client.getServerVersion(), { name: 'quillmar', version: '0.1.0' });
  assert.deepEqual(client.getServerCapabilities(), serverCapabilities);
  await client.ping();

  const { tools } = await client.listTools();
  assert.equal(tools.length, 21);
  const ajv = new Ajv({ strict: true, allErrors: true });
  const schemas = new Map(tools.map(tool => [tool.name, ajv.compile(tool.inputSchema)]));
  const called = new Set([...validCalls, ...invalidCalls].map(([name]) => name));
  assert.deepEqual([...schemas.keys()].filter(name => !called.has(name)), []);

  // Keys may be stored only once the user allows it; until then the call is refused.
  assertFailed(await client.callTool({ name: 'set_app_store_key', arguments: validCalls.at(-3)[1] }), 'gated');
  for (const [name, args] of validCalls) {
    assert.ok(schemas.get(name)(args), `${name} ${JSON.stringify(args)}: ${ajv.errorsText(schemas.get(name).errors)}`);
    if (name === 'set_app_store_key') changeSettings(session.workspace, { agentsCanSetKeys: true });
    const result = await client.callTool({ name, arguments: args });
    assertSucceeded(result, `${name} ${JSON.stringify(args)}`);
    if (name === 'discover_ga4_properties') {
      assert.deepEqual(result.structuredContent.properties,
        [{ account: 'Me', id: '564127557', name: 'Blog', tracked: false }]);
    }
    if (name === 'refresh_all') {
      assert.deepEqual(result.structuredContent.updated,
        ['The Blog', 'App Store reviews', 'App Store ratings']);
      assert.match(result.structuredContent.notes['App Store reviews'], /Customer Support role/);
      // Sharing with the phone is on, but no CloudKit container is set up: no entry.
      assert.deepEqual(Object.keys(result.structuredContent.failed).sort(), ['App Store downloads']);
    }
  }
  for (const [name, args, expected] of invalidCalls) {
    const what = `${name} ${JSON.stringify(args)}`;
    assert.equal(schemas.get(name)(args), expected.schema, what);
    assertFailed(await client.callTool({ name, arguments: args }), what);
  }
  // The read tools take no arguments; ones they do not declare are ignored.
  for (const name of ['get_status', 'list_sites', 'list_apps', 'list_dashboards']) {
    assert.equal(schemas.get(name)({ unexpected: 1 }), false);
    assertSucceeded(await client.callTool({ name, arguments: { unexpected: 1 } }), name);
  }
  assertFailed(await client.callTool({ name: 'Get_Status', arguments: {} }), 'unknown tool');
  assertFailed(await client.callTool({ name: 'delete_everything' }), 'unknown tool');

  const status = (await client.callTool({ name: 'get_status', arguments: {} })).structuredContent;
  assert.deepEqual(status, {
    agents_can_set_keys: true, agents_can_write: true, app_store_connect_key: true, apps: 1,
    breakdown_points: { page: 0, platform: 0, channel: 0, source: 0, country: 0, query: 0 },
    dashboards: 2, google_signed_in: true, latest_day: status.latest_day, sites: 1
  });
  const dashboards = (await client.callTool({ name: 'list_dashboards', arguments: {} })).structuredContent;
  assert.deepEqual(dashboards.dashboards[1].widgets.map(widget => widget.id), ['visitors']);

  // With changes turned off, every changing tool is refused and the read tools still answer.
  changeSettings(session.workspace, { agentsCanWrite: false });
  for (const [name, args] of validCalls) {
    const result = await client.callTool({ name, arguments: args });
    const writes = !tools.find(tool => tool.name === name).annotations.readOnlyHint;
    if (writes) assert.equal(assertFailed(result, name), 'Turn on “Let agents make changes” in Settings → Agents.');
    else assertSucceeded(result, name);
  }

  // Only the fake was reached, and the key went to the keyring alone.
  assert.ok(requests.some(request => request.path === '/v1/salesReports'));
  const keyLine = privateKey.split('\n')[1];
  const stored = readFileSync(join(session.workspace, 'workspace.json'), 'utf8');
  assert.ok(!stored.includes(keyLine) && !stored.includes('interop-refresh-token'));
  await closeCleanly(session);
});

test('with no keyring reachable, get_status answers within 3 s', async () => {
  const started = Date.now();
  // No session bus address at all, as when a host starts the server outside a desktop session.
  const session = await connect('nokeyring', serviceURLs(closedURL));
  const status = await session.client.callTool({ name: 'get_status', arguments: {} });
  const elapsed = Date.now() - started;
  assertSucceeded(status, 'get_status');
  assert.equal(status.structuredContent.google_signed_in, false);
  assert.equal(status.structuredContent.app_store_connect_key, false);
  assert.ok(elapsed < 3000, `get_status took ${elapsed} ms`);

  // Without a sign-in, discovery fails as a result, and a refresh reports every failure.
  const discovery = await session.client.callTool({ name: 'discover_ga4_properties', arguments: {} });
  assert.match(assertFailed(discovery, 'discover_ga4_properties'), /Google/);
  await session.client.callTool({ name: 'add_site', arguments: { name: 'Blog', ga4_property_id: '7' } });
  const report = await session.client.callTool({ name: 'refresh_all', arguments: {} });
  assertSucceeded(report, 'refresh_all');
  assert.deepEqual(report.structuredContent.updated, []);
  assert.ok(Object.keys(report.structuredContent.failed).includes('Blog'));
  await closeCleanly(session);
});
