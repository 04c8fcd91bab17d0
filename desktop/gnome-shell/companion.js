// The companion's logic, shared by both entry points (extension.js for GNOME 45 and later,
// __init__.js for GNOME 43 and 44). It imports nothing: the entry point hands in the shell's
// libraries, so the same file runs under both module systems.
//
// While the program owns its bus name and has attached, the companion follows the pointer's
// sprite, hands each new sprite to the program once, and draws, in place of the real pointer,
// the program's decorated copy of the current sprite for the current badge. It also serves the
// shell's input sources. docs/gnome-shell-companion.md describes the bus interface.

const PROGRAM_NAME = 'com.vavedozavedavi.VavedozaveDavi';
const OBJECT_PATH = '/com/vavedozavedavi/VavedozaveDavi/Companion';
const INTERFACE_NAME = 'com.vavedozavedavi.VavedozaveDavi.Companion1';
const ERROR_PREFIX = 'com.vavedozavedavi.VavedozaveDavi.Error.';
const VERSION = 1;

const MAX_PICTURE_SIDE = 256;
const MAX_DECORATIONS = 1024;
const MAX_SPRITES_SENT = 256;
const MAX_SOURCE_ID_BYTES = 256;
const MAX_SOURCE_BADGES = 64;
const MAX_CALLS_PER_SECOND = 1000;
const SPRITE_KEY = /^[0-9a-f]{64}$/;
const BADGE_KEY = /^[A-Za-z0-9._-]{1,64}$/;

const INTERFACE_XML = `<node><interface name="${INTERFACE_NAME}">
  <method name="Attach"><arg type="u" name="version" direction="out"/></method>
  <method name="Detach"/>
  <method name="SetDecoration">
    <arg type="s" name="spriteKey" direction="in"/><arg type="s" name="badgeKey" direction="in"/>
    <arg type="u" name="width" direction="in"/><arg type="u" name="height" direction="in"/>
    <arg type="i" name="hotX" direction="in"/><arg type="i" name="hotY" direction="in"/>
    <arg type="ay" name="pixels" direction="in"/>
  </method>
  <method name="ShowBadge"><arg type="s" name="badgeKey" direction="in"/></method>
  <method name="SetSourceBadges"><arg type="a{ss}" name="badgeBySource" direction="in"/></method>
  <method name="GetInputSources">
    <arg type="a(sss)" name="sources" direction="out"/><arg type="s" name="currentId" direction="out"/>
  </method>
  <method name="SelectInputSource"><arg type="s" name="id" direction="in"/></method>
  <signal name="SpriteSeen">
    <arg type="s" name="spriteKey"/><arg type="u" name="width"/><arg type="u" name="height"/>
    <arg type="i" name="hotX"/><arg type="i" name="hotY"/><arg type="d" name="scale"/>
    <arg type="ay" name="pixels"/>
  </signal>
  <signal name="InputSourceChanged"><arg type="s" name="currentId"/></signal>
  <signal name="InputSourcesChanged"/>
</interface></node>`;

class CallError extends Error {
    constructor(name, message) {
        super(message);
        this.errorName = ERROR_PREFIX + name;
    }
}

function utf8Length(text) {
    return new TextEncoder().encode(text).length;
}

// The sprite's B, G, R, A bytes with premultiplied alpha, from the picture the shell's screenshot
// code made of its texture (R, G, B, A). Measured on GNOME 43 against the theme's own files, that
// picture holds a Wayland client's sprite with straight alpha, and the shell's own sprites with
// their premultiplied bytes as they are (within one step of rounding), though both textures say
// they are premultiplied. Premultiplied bytes never exceed their alpha; a picture in which some
// do is straight and is multiplied here. (A straight picture whose every colour stays below its
// alpha, one without light half-transparent edges, would be taken as it is.)
function premultipliedBgra(pixbuf) {
    const width = pixbuf.get_width(), height = pixbuf.get_height();
    const channels = pixbuf.get_n_channels(), stride = pixbuf.get_rowstride();
    const source = pixbuf.read_pixel_bytes().toArray();
    const alphaAt = i => channels === 4 ? source[i + 3] : 255;
    let straight = false;
    for (let y = 0; y < height && !straight; y++) {
        for (let x = 0; x < width && !straight; x++) {
            const i = y * stride + x * channels;
            straight = Math.max(source[i], source[i + 1], source[i + 2]) > alphaAt(i) + 1;
        }
    }
    const out = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
            const i = y * stride + x * channels, o = (y * width + x) * 4;
            const a = alphaAt(i);
            const k = straight ? a / 255 : 1;
            out[o] = Math.round(source[i + 2] * k);
            out[o + 1] = Math.round(source[i + 1] * k);
            out[o + 2] = Math.round(source[i] * k);
            out[o + 3] = a;
        }
    }
    return out;
}

export class Companion {
    // `shell`: {Clutter, Cogl, Gio, GLib, Meta, Shell, St, getInputSourceManager}.
    constructor(shell) {
        this._lib = shell;
        this._enabled = false;
        this._owner = null;
        this._registration = 0;
        this._watch = 0;
        this._sourceSignals = [];
        this._clearState();
    }

    enable() {
        const {Gio} = this._lib;
        this._enabled = true;
        const info = Gio.DBusNodeInfo.new_for_xml(INTERFACE_XML).interfaces[0];
        this._registration = Gio.DBus.session.register_object(OBJECT_PATH, info,
            (connection, sender, path, iface, method, parameters, invocation) =>
                this._dispatch(sender, method, parameters, invocation),
            null, null);
        this._watch = Gio.bus_watch_name_on_connection(Gio.DBus.session, PROGRAM_NAME,
            Gio.BusNameWatcherFlags.NONE,
            (connection, name, owner) => this._ownerAppeared(owner),
            () => this._ownerGone());
    }

    disable() {
        const {Gio} = this._lib;
        this._enabled = false;
        this._ownerGone();
        if (this._watch)
            Gio.bus_unwatch_name(this._watch);
        this._watch = 0;
        if (this._registration)
            Gio.DBus.session.unregister_object(this._registration);
        this._registration = 0;
        this._actor?.destroy();
        this._actor = null;
    }

    // -- the program's name ------------------------------------------------------------------

    _ownerAppeared(owner) {
        if (owner === this._owner)
            return;
        this._ownerGone();
        this._owner = owner;
        const manager = this._lib.getInputSourceManager();
        this._sourceSignals = [
            manager.connect('current-source-changed', () => this._sourceSwitched()),
            manager.connect('sources-changed', () => this._emit('InputSourcesChanged', null)),
        ];
    }

    _ownerGone() {
        this._detach();
        if (this._sourceSignals.length) {
            const manager = this._lib.getInputSourceManager();
            this._sourceSignals.forEach(id => manager.disconnect(id));
        }
        this._sourceSignals = [];
        this._owner = null;
    }

    _emit(signal, parameters) {
        if (this._owner)
            this._lib.Gio.DBus.session.emit_signal(this._owner, OBJECT_PATH, INTERFACE_NAME, signal, parameters);
    }

    // -- calls -----------------------------------------------------------------------------

    _dispatch(sender, method, parameters, invocation) {
        const {GLib} = this._lib;
        try {
            if (!this._owner || sender !== this._owner)
                throw new CallError('AccessDenied', `Only the owner of ${PROGRAM_NAME} may call the companion`);
            const now = GLib.get_monotonic_time();
            if (now - this._rateWindowStart >= 1000000) {
                this._rateWindowStart = now;
                this._callsInWindow = 0;
            }
            if (++this._callsInWindow > MAX_CALLS_PER_SECOND)
                throw new CallError('Busy', 'Too many calls');
            const reply = this[`_call${method}`](parameters);
            invocation.return_value(reply ?? null);
        } catch (e) {
            if (!(e instanceof CallError))
                logError(e, 'VavedozaveDavi companion');
            invocation.return_dbus_error(e.errorName ?? `${ERROR_PREFIX}Failed`, e.message);
        }
    }

    _callAttach() {
        const {GLib, Meta} = this._lib;
        this._detach();
        this._attached = true;
        this._tracker = global.backend?.get_cursor_tracker?.() ?? Meta.CursorTracker.get_for_display(global.display);
        this._cursorChangedId = this._tracker.connect('cursor-changed', () => this._spriteChanged());
        this._spriteChanged();
        return new GLib.Variant('(u)', [VERSION]);
    }

    _callDetach() {
        this._detach();
    }

    _callSetDecoration(parameters) {
        this._requireAttached();
        const [spriteKey, badgeKey, width, height, hotX, hotY] =
            [0, 1, 2, 3, 4, 5].map(i => parameters.get_child_value(i).unpack());
        const pixels = parameters.get_child_value(6).get_data_as_bytes();
        if (!SPRITE_KEY.test(spriteKey))
            throw new CallError('InvalidArgs', 'A sprite key is 64 lower-case hex digits');
        if (!BADGE_KEY.test(badgeKey))
            throw new CallError('InvalidArgs', 'A badge key is 1 to 64 of A-Z a-z 0-9 . _ -');
        let decoration;
        if (width === 0 && height === 0) {
            if (pixels.get_size() !== 0)
                throw new CallError('InvalidArgs', 'A plain entry has no pixels');
            decoration = {plain: true};
        } else {
            if (width < 1 || height < 1 || width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE)
                throw new CallError('InvalidArgs', `Width and height are 1 to ${MAX_PICTURE_SIDE}`);
            if (pixels.get_size() !== width * height * 4)
                throw new CallError('InvalidArgs', 'Pixels are width * height * 4 bytes');
            if (hotX < 0 || hotY < 0 || hotX >= width || hotY >= height)
                throw new CallError('InvalidArgs', 'The hot spot lies inside the picture');
            decoration = {width, height, hotX, hotY, content: this._imageContent(pixels, width, height)};
        }
        const key = `${spriteKey}/${badgeKey}`;
        this._decorations.delete(key);
        this._decorations.set(key, decoration);
        if (this._decorations.size > MAX_DECORATIONS)
            this._decorations.delete(this._decorations.keys().next().value);
        if (this._sprite?.key === spriteKey && this._badge === badgeKey)
            this._redraw();
    }

    _callShowBadge(parameters) {
        this._requireAttached();
        const [badgeKey] = parameters.deepUnpack();
        if (badgeKey !== '' && !BADGE_KEY.test(badgeKey))
            throw new CallError('InvalidArgs', 'A badge key is 1 to 64 of A-Z a-z 0-9 . _ -');
        this._showBadge(badgeKey);
    }

    _callSetSourceBadges(parameters) {
        this._requireAttached();
        const entries = Object.entries(parameters.deepUnpack()[0]);
        if (entries.length > MAX_SOURCE_BADGES)
            throw new CallError('InvalidArgs', `At most ${MAX_SOURCE_BADGES} sources`);
        for (const [id, badge] of entries) {
            if (utf8Length(id) > MAX_SOURCE_ID_BYTES)
                throw new CallError('InvalidArgs', `A source id is at most ${MAX_SOURCE_ID_BYTES} bytes`);
            if (!BADGE_KEY.test(badge))
                throw new CallError('InvalidArgs', 'A badge key is 1 to 64 of A-Z a-z 0-9 . _ -');
        }
        this._sourceBadges = new Map(entries);
    }

    _callGetInputSources() {
        const {GLib} = this._lib;
        const sources = this._inputSources().map(s => [this._sourceId(s), s.displayName ?? '', s.shortName ?? '']);
        const current = this._lib.getInputSourceManager().currentSource;
        return new GLib.Variant('(a(sss)s)', [sources, current ? this._sourceId(current) : '']);
    }

    _callSelectInputSource(parameters) {
        const [id] = parameters.deepUnpack();
        const source = utf8Length(id) <= MAX_SOURCE_ID_BYTES &&
            this._inputSources().find(s => this._sourceId(s) === id);
        if (!source)
            throw new CallError('InvalidArgs', 'No such input source');
        source.activate(true);
    }

    _requireAttached() {
        if (!this._attached)
            throw new CallError('NotAttached', 'Attach first');
    }

    // -- input sources ---------------------------------------------------------------------

    _inputSources() {
        const all = this._lib.getInputSourceManager().inputSources;
        return Object.keys(all).sort((a, b) => a - b).map(i => all[i]);
    }

    _sourceId(source) {
        return `${source.type}:${source.id}`;
    }

    _sourceSwitched() {
        const current = this._lib.getInputSourceManager().currentSource;
        if (!current)
            return;
        const id = this._sourceId(current);
        // The badge changes in the frame the shell switches, before the program hears of it.
        if (this._attached && this._sourceBadges.has(id))
            this._showBadge(this._sourceBadges.get(id));
        this._emit('InputSourceChanged', new this._lib.GLib.Variant('(s)', [id]));
    }

    // -- the sprite --------------------------------------------------------------------------

    _clearState() {
        this._attached = false;
        this._badge = '';
        this._sprite = null; // {texture, key, width, height, hotX, hotY, scale}
        this._keyByTexture = new WeakMap();
        this._sent = new Set();
        this._decorations = new Map(); // `${spriteKey}/${badgeKey}` -> {width, height, hotX, hotY, content} or {plain}
        this._sourceBadges = new Map();
        this._reading = 0;
        this._rateWindowStart = 0;
        this._callsInWindow = 0;
    }

    _detach() {
        this._stopDrawing();
        if (this._cursorChangedId)
            this._tracker.disconnect(this._cursorChangedId);
        this._cursorChangedId = 0;
        this._clearState();
    }

    _spriteChanged() {
        const texture = this._tracker.get_sprite();
        if (!texture) {
            this._sprite = null;
            this._redraw();
            return;
        }
        const [hotX, hotY] = this._tracker.get_hot();
        const sprite = {texture, key: null, width: texture.get_width(), height: texture.get_height(),
            hotX, hotY, scale: this._tracker.get_scale()};
        // A texture seen before is drawn at once under its key; its content is read again all the
        // same, since a client may have drawn new pixels into the same buffer.
        const known = this._keyByTexture.get(texture);
        if (known && known.width === sprite.width && known.height === sprite.height &&
            known.hotX === hotX && known.hotY === hotY)
            sprite.key = known.key;
        this._sprite = sprite;
        this._redraw();
        this._readSprite(sprite);
    }

    _readSprite(sprite) {
        const {Gio, Shell} = this._lib;
        const reading = ++this._reading;
        const {texture, width, height} = sprite;
        if (width < 1 || height < 1 || width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE)
            return;
        // The shell's screenshot code reads a texture into a picture (encoding a PNG on a worker
        // thread, which is thrown away).
        Shell.Screenshot.composite_to_stream(texture, 0, 0, width, height, 1, null, 0, 0, 1,
            Gio.MemoryOutputStream.new_resizable(), (object, result) => {
                let pixbuf;
                try {
                    pixbuf = Shell.Screenshot.composite_to_stream_finish(result);
                } catch (e) {
                    logError(e, 'VavedozaveDavi companion: reading the pointer');
                    return;
                }
                if (reading !== this._reading || this._sprite !== sprite)
                    return;
                this._spriteRead(sprite, premultipliedBgra(pixbuf));
            });
    }

    _spriteRead(sprite, pixels) {
        const {GLib} = this._lib;
        const header = new DataView(new ArrayBuffer(16));
        [sprite.width, sprite.height, sprite.hotX, sprite.hotY].forEach((v, i) => header.setInt32(i * 4, v, true));
        const bytes = new Uint8Array(16 + pixels.length);
        bytes.set(new Uint8Array(header.buffer), 0);
        bytes.set(pixels, 16);
        const key = GLib.compute_checksum_for_data(GLib.ChecksumType.SHA256, bytes);
        this._keyByTexture.set(sprite.texture,
            {key, width: sprite.width, height: sprite.height, hotX: sprite.hotX, hotY: sprite.hotY});
        if (sprite.key !== key) {
            sprite.key = key;
            this._redraw();
        }
        if (!this._sent.has(key)) {
            this._sent.add(key);
            if (this._sent.size > MAX_SPRITES_SENT)
                this._sent.delete(this._sent.values().next().value);
            this._emit('SpriteSeen', new GLib.Variant('(suuiiday)',
                [key, sprite.width, sprite.height, sprite.hotX, sprite.hotY, sprite.scale, pixels]));
        }
    }

    // -- drawing -----------------------------------------------------------------------------

    _imageContent(bytes, width, height) {
        const {Cogl, St} = this._lib;
        const content = St.ImageContent.new_with_preferred_size(width, height);
        try {
            content.set_bytes(bytes, Cogl.PixelFormat.BGRA_8888_PRE, width, height, width * 4);
        } catch (e) {
            // GNOME 47 and later take the Cogl context first.
            const context = global.stage.context.get_backend().get_cogl_context();
            content.set_bytes(context, bytes, Cogl.PixelFormat.BGRA_8888_PRE, width, height, width * 4);
        }
        return content;
    }

    _showBadge(badgeKey) {
        this._badge = badgeKey;
        if (badgeKey === '')
            this._stopDrawing();
        else
            this._startDrawing();
        this._redraw();
    }

    _seat() {
        const {Clutter} = this._lib;
        const backend = global.stage.context?.get_backend?.() ?? Clutter.get_default_backend();
        return backend.get_default_seat();
    }

    _startDrawing() {
        if (this._drawing)
            return;
        const {Clutter} = this._lib;
        this._drawing = true;
        if (!this._actor) {
            this._actor = new Clutter.Actor({reactive: false, name: 'vavedozavedavi-pointer'});
            global.stage.add_child(this._actor);
        }
        // Kept above whatever the shell adds to the stage later ('actor-added' before GNOME 46).
        const onTop = () => global.stage.set_child_above_sibling(this._actor, null);
        try {
            this._stageChildId = global.stage.connect('child-added', onTop);
        } catch (e) {
            this._stageChildId = global.stage.connect('actor-added', onTop);
        }
        global.stage.set_child_above_sibling(this._actor, null);
        this._seat().inhibit_unfocus();
        this._tracker.set_pointer_visible(false);
        // Mutter shows the pointer again on many moves.
        this._visibilityId = this._tracker.connect('visibility-changed', () => {
            if (this._tracker.get_pointer_visible())
                this._tracker.set_pointer_visible(false);
        });
        this._positionId = this._tracker.connect('position-invalidated', () => this._place());
    }

    _stopDrawing() {
        if (!this._drawing)
            return;
        this._drawing = false;
        this._tracker.disconnect(this._positionId);
        this._tracker.disconnect(this._visibilityId);
        global.stage.disconnect(this._stageChildId);
        this._tracker.set_pointer_visible(true);
        this._seat().uninhibit_unfocus();
        this._actor.hide();
        this._actor.set_content(null);
        this._shown = null;
    }

    // The picture for the current sprite and badge: the program's decoration, else the sprite.
    _redraw() {
        if (!this._drawing)
            return;
        const {Clutter} = this._lib;
        const sprite = this._sprite;
        if (!sprite) {
            this._actor.hide();
            this._shown = null;
            return;
        }
        const decoration = sprite.key ? this._decorations.get(`${sprite.key}/${this._badge}`) : null;
        let shown;
        if (decoration && !decoration.plain) {
            shown = {content: decoration.content, width: decoration.width, height: decoration.height,
                hotX: decoration.hotX, hotY: decoration.hotY};
        } else {
            if (!sprite.content)
                sprite.content = Clutter.TextureContent.new_from_texture(sprite.texture, null);
            shown = {content: sprite.content, width: sprite.width, height: sprite.height,
                hotX: sprite.hotX, hotY: sprite.hotY};
        }
        shown.scale = sprite.scale;
        this._shown = shown;
        this._actor.set_content(shown.content);
        this._actor.set_size(shown.width * shown.scale, shown.height * shown.scale);
        this._place();
        this._actor.show();
    }

    _place() {
        const shown = this._shown;
        if (!shown)
            return;
        const [x, y] = global.get_pointer();
        this._actor.set_position(x - shown.hotX * shown.scale, y - shown.hotY * shown.scale);
    }
}
