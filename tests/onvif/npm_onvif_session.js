// A session of an independent ONVIF client (the npm package "onvif") with a simulated camera:
// connect, profiles, stream and snapshot addresses (and the snapshot itself, with HTTP Digest),
// PTZ moves and status, presets, and one motion event. Progress goes to the standard output as
// "STEP <name> <json>" lines, "WAITING-FOR-EVENT" when the test should raise motion, and
// "DONE" at the end; any failure prints "FAIL <step> <message>" and exits with 1.
'use strict';

const crypto = require('crypto');
const http = require('http');
const { Cam } = require(process.env.ONVIF_MODULE);

const port = Number(process.env.CAM_PORT);
const say = (step, value) => console.log('STEP ' + step + ' ' + JSON.stringify(value === undefined ? null : value));
const fail = (step, err) => {
    console.log('FAIL ' + step + ' ' + (err && err.message ? err.message : String(err)));
    process.exit(1);
};
setTimeout(() => fail('time', 'the session took too long'), 60000).unref();

// GET with HTTP Digest (qop auth), answering the 401 challenge.
function digestGet(uri, done) {
    const target = new URL(uri);
    http.get(target, (first) => {
        first.resume();
        const challenge = first.headers['www-authenticate'] || '';
        const field = (name) => (challenge.match(new RegExp(name + '="?([^",]*)"?')) || [])[1];
        if (first.statusCode !== 401 || !challenge.startsWith('Digest')) {
            return done(new Error('no Digest challenge: ' + first.statusCode));
        }
        const md5 = (s) => crypto.createHash('md5').update(s).digest('hex');
        const cnonce = crypto.randomBytes(8).toString('hex');
        const path = target.pathname + target.search;
        const ha1 = md5('admin:' + field('realm') + ':pw');
        const ha2 = md5('GET:' + path);
        const response = md5([ha1, field('nonce'), '00000001', cnonce, 'auth', ha2].join(':'));
        const auth = 'Digest username="admin", realm="' + field('realm') + '", nonce="' + field('nonce') +
            '", uri="' + path + '", qop=auth, nc=00000001, cnonce="' + cnonce + '", response="' + response + '"';
        http.get(target, { headers: { Authorization: auth } }, (second) => {
            const parts = [];
            second.on('data', (b) => parts.push(b));
            second.on('end', () => done(null, second.statusCode, Buffer.concat(parts)));
        }).on('error', done);
    }).on('error', done);
}

const cam = new Cam({ hostname: '127.0.0.1', port: port, username: 'admin', password: 'pw', timeout: 15000 },
    function (err) {
        if (err) return fail('connect', err);
        say('connect', { profiles: this.profiles.length, source: this.activeSource && this.activeSource.profileToken });
        this.getDeviceInformation((err, info) => {
            if (err) return fail('device', err);
            say('device', info.model);
            this.getStreamUri({ protocol: 'RTSP' }, (err, stream) => {
                if (err) return fail('stream', err);
                say('stream', stream.uri);
                this.getSnapshotUri((err, snap) => {
                    if (err) return fail('snapshot', err);
                    digestGet(snap.uri, (err, status, body) => {
                        if (err) return fail('snapshot', err);
                        say('snapshot', { status: status, jpeg: body.length > 2 && body[0] === 0xff && body[1] === 0xd8 });
                        ptz();
                    });
                });
            });
        });
    });

function ptz() {
    cam.getNodes((err, nodes) => {
        if (err) return fail('nodes', err);
        say('nodes', Object.keys(nodes));
        cam.getConfigurations((err) => {
            if (err) return fail('configurations', err);
            cam.absoluteMove({ x: 0.5, y: -0.25, zoom: 0.5 }, (err) => {
                if (err) return fail('absolute', err);
                cam.relativeMove({ x: 0.25, y: 0, zoom: 0 }, (err) => {
                    if (err) return fail('relative', err);
                    cam.getStatus((err, status) => {
                        if (err) return fail('status', err);
                        say('status', status.position);
                        cam.continuousMove({ x: 0.5, y: 0, zoom: 0 }, (err) => {
                            if (err) return fail('continuous', err);
                            cam.stop({ panTilt: true, zoom: true }, (err) => {
                                if (err) return fail('stop', err);
                                presets();
                            });
                        });
                    });
                });
            });
        });
    });
}

function presets() {
    cam.setPreset({ presetName: 'Gate' }, (err) => {
        if (err) return fail('setPreset', err);
        cam.getPresets((err, list) => {
            if (err) return fail('presets', err);
            // The package lists presets by name: its releases give either the token (a token of digits
            // as a number) or the preset as read, with the token among its attributes.
            const entry = list['Gate'];
            if (entry === undefined) return fail('presets', 'preset not listed: ' + JSON.stringify(list));
            const gate = entry !== null && typeof entry === 'object' && entry.$ && entry.$.token !== undefined
                ? String(entry.$.token) : String(entry);
            cam.gotoHomePosition({}, (err) => {
                if (err) return fail('home', err);
                cam.gotoPreset({ preset: gate }, (err) => {
                    if (err) return fail('gotoPreset', err);
                    cam.getStatus((err, status) => {
                        if (err) return fail('status', err);
                        say('preset', status.position);
                        cam.removePreset({ presetToken: gate }, (err) => {
                            if (err) return fail('removePreset', err);
                            events();
                        });
                    });
                });
            });
        });
    });
}

function events() {
    cam.getEventProperties((err) => {
        if (err) return fail('eventProperties', err);
        cam.on('event', (message) => {
            const topic = message.topic && message.topic._ ? message.topic._ : String(message.topic);
            say('event', topic);
            console.log('DONE');
            process.exit(0);
        });
        cam.on('eventsError', (err) => fail('events', err));
        // The subscription is made by the first pull; the test raises motion once it is there.
        setTimeout(() => console.log('WAITING-FOR-EVENT'), 1500);
    });
}
