// The agent server under both generations of the official MCP TypeScript client, in every way
// they connect: the v1 SDK client (the 2025 initialize handshake), and the v2 client in its
// default legacy mode, in 'auto' negotiation (it probes with server/discover and stays in the
// 2026-07-28 revision when the server speaks it) and pinned to 2026-07-28. Each connects,
// lists every tool, calls a read tool and a change tool, and the agent log must name the
// client that made the change.
//
//   node tests/interop/mcp_client_eras.test.mjs build/quillmar
//
// The server gets a temporary home and workspace, no keyring, and outside-service addresses on
// a closed loopback port, so nothing here leaves the machine.

import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Client as ClientV2 } from '@modelcontextprotocol/client';
import { StdioClientTransport as StdioV2 } from '@modelcontextprotocol/client/stdio';
import { Client as ClientV1 } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport as StdioV1 } from '@modelcontextprotocol/sdk/client/stdio.js';

import { closedPortURL, offlineEnvironment, serverCapabilities } from './offline_server.mjs';

const executable = process.argv[2];
assert.ok(executable, 'usage: node mcp_client_eras.test.mjs PATH-TO-QUILLMAR');

const temp = mkdtempSync(join(tmpdir(), 'quillmar-eras-'));
after(() => rmSync(temp, { recursive: true, force: true }));

let closedURL;
before(async () => (closedURL = await closedPortURL()));

const modes = [
  { name: 'v1 SDK client', Client: ClientV1, Transport: StdioV1, version: '2025-11-25' },
  { name: 'v2 client, legacy mode', Client: ClientV2, Transport: StdioV2, options: {}, version: '2025-11-25' },
  {
    name: 'v2 client, auto negotiation', Client: ClientV2, Transport: StdioV2,
    options: { versionNegotiation: { mode: 'auto' } }, version: '2026-07-28'
  },
  {
    name: 'v2 client, pinned to 2026-07-28', Client: ClientV2, Transport: StdioV2,
    options: { versionNegotiation: { mode: { pin: '2026-07-28' } } }, version: '2026-07-28'
  }
];

for (const [index, mode] of modes.entries()) {
  test(mode.name, async () => {
    const workspace = join(temp, `workspace-${index}`);
    const home = mkdtempSync(join(temp, `home-${index}-`));
    const transport = new mode.Transport({
      command: executable,
      args: ['--mcp'],
      env: offlineEnvironment(home, workspace, closedURL),
      stderr: 'pipe'
    });
    let stderr = '';
    transport.stderr.on('data', chunk => (stderr += chunk));
    const clientName = `quillmar-interop (${mode.name})`;
    const client = new mode.Client({ name: clientName, version: '1.0.0' }, mode.options);
    const errors = [];
    client.onerror = error => errors.push(error);
    await client.connect(transport);

    if (client.getNegotiatedProtocolVersion) {
      assert.equal(client.getNegotiatedProtocolVersion(), mode.version);
    }
    assert.deepEqual(client.getServerVersion(), { name: 'quillmar', version: '0.1.0' });
    assert.deepEqual(client.getServerCapabilities(), serverCapabilities);
    assert.match(client.getInstructions(), /^Call get_status first\./);

    const { tools } = await client.listTools();
    assert.equal(tools.length, 21);
    const modern = mode.version === '2026-07-28';
    for (const tool of tools) {
      // Titles and the idempotent hint are the modern era's; legacy clients see what they always saw.
      assert.equal(typeof tool.title, modern ? 'string' : 'undefined', tool.name);
      assert.equal(typeof tool.annotations.idempotentHint, modern ? 'boolean' : 'undefined', tool.name);
    }
    const archive = tools.find(tool => tool.name === 'archive_site').annotations;
    assert.equal(archive.destructiveHint, modern);

    const status = await client.callTool({ name: 'get_status', arguments: {} });
    assert.equal(status.isError, undefined, JSON.stringify(status));
    assert.equal(status.structuredContent.sites, 0);
    assert.deepEqual(JSON.parse(status.content[0].text), status.structuredContent);

    const created = await client.callTool({ name: 'create_dashboard', arguments: { name: 'Launch' } });
    assert.equal(created.isError, undefined, JSON.stringify(created));
    assert.deepEqual(created.structuredContent, { dashboard_id: 'launch' });
    const failed = await client.callTool({ name: 'archive_site', arguments: { site_id: 'none' } });
    assert.equal(failed.isError, true);
    assert.equal(failed.content[0].text, 'No site none.');

    const stored = JSON.parse(readFileSync(join(workspace, 'workspace.json'), 'utf8'));
    assert.equal(stored.agentLog.length, 1);
    assert.equal(stored.agentLog[0].client, clientName);
    assert.equal(stored.agentLog[0].tool, 'create_dashboard');

    await client.close();
    assert.deepEqual(errors, []);
    assert.equal(stderr, '');
  });
}
