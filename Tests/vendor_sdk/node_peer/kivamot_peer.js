'use strict';
// An independent implementation of the capture protocol (docs/capture-protocol.md) on Node's `ws`
// package, to check that the SDK and the capture application interoperate with a WebSocket stack that
// is not theirs. Encodes and decodes every message itself.
//
//   node kivamot_peer.js server
//     Serves ws://127.0.0.1:PORT/kivamot, prints "listening on PORT", then reports what clients do
//     and takes commands on stdin, one per line, applied to the newest client (see COMMANDS below).
//     Every command is answered by "ok <command>" once its bytes are handed to the socket.
//
//   node kivamot_peer.js client URL SUBPROTOCOL|none STEP...
//     Connects as a client and sends each STEP once the connection is open, then reports what the
//     server does until it closes (or closes itself after a quiet second). STEP is one of
//     hello:REVISION:APPID, registration:ID:AXES:finite|nan, hex:BYTES, text:TEXT, bytes:N.

const { WebSocketServer, WebSocket } = require('ws');
const readline = require('readline');

const SUBPROTOCOL = 'kivamot.capture.v1';
const POSE_FRAME_BYTES = 412;

function say(line) {
  process.stdout.write(line + '\n');
}

// Pose frame with contents a test can recompute from the sequence number alone. The sequence is a
// BigInt, so that the whole u64 range reaches the wire exactly; the floats only need its rough size.
function poseFrame(bigSequence) {
  const sequence = Number(bigSequence);
  const frame = Buffer.alloc(POSE_FRAME_BYTES);
  frame.writeFloatLE(sequence + 0.25, 0);
  frame.writeFloatLE(-1.5, 4);
  frame.writeFloatLE(2.0, 8);
  for (let joint = 0; joint < 24; joint++) {
    const at = 12 + 16 * joint;
    frame.writeFloatLE(joint / 100, at);
    frame.writeFloatLE(-joint / 200, at + 4);
    frame.writeFloatLE(sequence / 1000, at + 8);
    frame.writeFloatLE(1.0, at + 12);
  }
  frame.writeBigUInt64LE(bigSequence, 396);
  frame.writeDoubleLE(sequence * 0.5, 404);
  return frame;
}

function registrationReply(id, status) {
  const reply = Buffer.alloc(12);
  reply.write('SKRP', 0, 'latin1');
  reply.writeUInt32LE(id, 4);
  reply.writeInt32LE(status, 8);
  return reply;
}

function hello(revision, appId) {
  const id = Buffer.from(appId, 'latin1');
  const message = Buffer.alloc(20 + id.length);
  message.write('HELO', 0, 'latin1');
  message.writeBigInt64LE(BigInt(revision), 4);
  message.writeUInt32LE(5, 12);
  message.writeUInt32LE(id.length, 16);
  id.copy(message, 20);
  return message;
}

function registration(id, axes, finite) {
  const message = Buffer.alloc(452);
  message.write('SKRG', 0, 'latin1');
  message.writeUInt32LE(id, 4);
  message.writeUInt32LE(3, 8);
  message.writeUInt32LE(4, 12);
  message.write(axes.slice(0, 3), 16, 'latin1');
  for (let value = 0; value < (24 + 12) * 3; value++) {
    message.writeFloatLE(value / 100, 20 + 4 * value);
  }
  if (finite !== 'finite') {
    message.writeFloatLE(NaN, 20);
  }
  return message;
}

function point(message, at) {
  return [0, 4, 8].map((offset) => message.readFloatLE(at + offset).toFixed(4)).join(',');
}

function describeClientMessage(data, isBinary) {
  if (!isBinary) {
    return `text ${data.length}`;
  }
  const tag = data.length >= 4 ? data.toString('latin1', 0, 4) : '';
  if (tag === 'HELO' && data.length >= 20) {
    const length = data.readUInt32LE(16);
    return `hello app=${data.toString('latin1', 20, 20 + length)} space=${data.readUInt32LE(12)} ` +
      `revision=${data.readBigInt64LE(4)} bytes=${data.length}`;
  }
  if (tag === 'SKRG' && data.length === 452) {
    return `registration id=${data.readUInt32LE(4)} axes=${data.toString('latin1', 16, 19)} ` +
      `left=${data.readUInt32LE(8)} right=${data.readUInt32LE(12)} joint0=${point(data, 20)} ` +
      `joint15=${point(data, 20 + 12 * 15)} sole0=${point(data, 308)} sole6=${point(data, 308 + 12 * 6)} ` +
      `sole11=${point(data, 308 + 12 * 11)}`;
  }
  return `binary ${data.length}`;
}

function runServer() {
  let client = null;
  let replyToRegistrations = true;
  let refuseCode = 0;
  let welcome = true;
  let welcomeRevision = 1n;
  let welcomeRate = 60;
  let offerSubprotocol = true;

  const server = new WebSocketServer({
    host: '127.0.0.1',
    port: 0,
    path: '/kivamot',
    handleProtocols: (protocols) => (offerSubprotocol && protocols.has(SUBPROTOCOL) ? SUBPROTOCOL : false),
  });
  server.on('listening', () => say(`listening on ${server.address().port}`));
  server.on('connection', (socket, request) => {
    client = socket;
    say(`connected path=${request.url} subprotocol=${socket.protocol || 'none'}`);
    socket.on('message', (data, isBinary) => {
      const text = describeClientMessage(data, isBinary);
      say(text);
      if (text.startsWith('hello')) {
        if (refuseCode) {
          socket.close(refuseCode, 'refused by the test peer');
        } else if (welcome) {
          const message = Buffer.alloc(16);
          message.write('WLCM', 0, 'latin1');
          message.writeBigInt64LE(welcomeRevision, 4);
          message.writeUInt32LE(welcomeRate, 12);
          socket.send(message);
        }
      } else if (text.startsWith('registration') && replyToRegistrations) {
        socket.send(registrationReply(data.readUInt32LE(4), 0));
      }
    });
    socket.on('close', (code) => say(`closed code=${code}`));
    socket.on('error', (error) => say(`error ${error.message}`));
  });

  // COMMANDS
  const commands = {
    'send-pose': (socket, [sequence]) => [poseFrame(BigInt(sequence))],
    'send-poses': (socket, [first, count]) =>
      Array.from({ length: Number(count) }, (_, index) => poseFrame(BigInt(first) + BigInt(index))),
    'send-bytes': (socket, [count]) => [Buffer.alloc(Number(count))],
    'send-text': (socket, words) => [words.join(' ')],
    'send-reply': (socket, [id, status]) => [registrationReply(Number(id), Number(status))],
    'send-hex': (socket, [hex]) => [Buffer.from(hex, 'hex')],
  };
  const settings = {
    'reply-registrations': (value) => { replyToRegistrations = value === 'on'; },
    'refuse': (value) => { refuseCode = Number(value); },
    'welcome': (value) => { welcome = value === 'on'; },
    // welcome-with REVISION RATE: what the next welcome carries, whatever the protocol allows.
    'welcome-with': (revision, rate) => { welcomeRevision = BigInt(revision); welcomeRate = Number(rate); },
    'subprotocol': (value) => { offerSubprotocol = value === 'on'; },
  };

  readline.createInterface({ input: process.stdin }).on('line', (line) => {
    const [name, ...args] = line.trim().split(/\s+/);
    if (settings[name]) {
      settings[name](...args);
      say(`ok ${line}`);
    } else if (commands[name]) {
      if (!client || client.readyState !== WebSocket.OPEN) {
        say(`failed ${line}: no client`);
        return;
      }
      const messages = commands[name](client, args);
      messages.forEach((message, index) => {
        const last = index === messages.length - 1;
        client.send(message, { binary: typeof message !== 'string' }, last ? () => say(`ok ${line}`) : undefined);
      });
    } else if (name === 'close' && client) {
      client.close(Number(args[0]), 'closed by the test peer');
      say(`ok ${line}`);
    } else if ((name === 'stop-reading' || name === 'resume-reading') && client) {
      // A server that streams but never reads: the client's writes back up behind the TCP window.
      if (name === 'stop-reading') {
        client._socket.pause();
      } else {
        client._socket.resume();
      }
      say(`ok ${line}`);
    } else if (name === 'terminate' && client) {
      client.terminate();
      say(`ok ${line}`);
    } else if (name === 'exit') {
      process.exit(0);
    } else {
      say(`failed ${line}`);
    }
  });
  process.stdin.on('end', () => process.exit(0));
}

function step(text) {
  const [kind, ...rest] = text.split(':');
  const value = rest.join(':');
  switch (kind) {
    case 'hello': {
      const [revision, ...appId] = value.split(':');
      return [hello(revision, appId.join(':')), true];
    }
    case 'registration': {
      const [id, axes, finite] = value.split(':');
      return [registration(Number(id), axes, finite), true];
    }
    case 'hex':
      return [Buffer.from(value, 'hex'), true];
    case 'text':
      return [value, false];
    case 'bytes':
      return [Buffer.alloc(Number(value)), true];
    default:
      throw new Error(`unknown step ${text}`);
  }
}

function runClient(url, subprotocol, steps) {
  const socket = subprotocol === 'none' ? new WebSocket(url) : new WebSocket(url, subprotocol);
  let quiet = null;
  const keepQuietTimer = () => {
    clearTimeout(quiet);
    quiet = setTimeout(() => { say('closing-quietly'); socket.close(1000); }, 1000);
  };
  socket.on('open', () => {
    say(`open subprotocol=${socket.protocol || 'none'}`);
    for (const text of steps) {
      const [message, binary] = step(text);
      socket.send(message, { binary });
    }
    if (steps.length > 0) {
      keepQuietTimer(); // with nothing sent, wait for the server to give up on us
    }
  });
  socket.on('message', (data, isBinary) => {
    const tag = isBinary && data.length >= 4 ? data.toString('latin1', 0, 4) : '';
    if (isBinary && data.length === POSE_FRAME_BYTES) {
      return; // the stream runs on; only other messages count as activity
    }
    if (steps.length > 0) {
      keepQuietTimer();
    }
    if (tag === 'WLCM' && data.length === 16) {
      say(`welcome revision=${data.readBigInt64LE(4)} rate=${data.readUInt32LE(12)}`);
    } else if (tag === 'SKRP' && data.length === 12) {
      say(`reply id=${data.readUInt32LE(4)} status=${data.readInt32LE(8)}`);
    } else {
      say(`message ${isBinary ? 'binary' : 'text'} ${data.length}`);
    }
  });
  socket.on('unexpected-response', (request, response) => {
    say(`http-status ${response.statusCode}`);
    process.exit(0);
  });
  socket.on('close', (code, reason) => {
    say(`closed code=${code} reason=${reason.toString()}`);
    process.exit(0);
  });
  socket.on('error', (error) => say(`error ${error.message}`));
}

const [mode, ...args] = process.argv.slice(2);
if (mode === 'server') {
  runServer();
} else if (mode === 'client') {
  runClient(args[0], args[1], args.slice(2));
} else {
  process.stderr.write('usage: kivamot_peer.js server | client URL SUBPROTOCOL|none STEP...\n');
  process.exit(2);
}
