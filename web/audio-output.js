// The game's sound leaves through an AudioWorklet instead of the deprecated ScriptProcessorNode SDL
// asks for. SDL still makes its samples on the main thread, in the node's `onaudioprocess` as before:
// the node it is given here calls that handler for each block the worklet is about to need, keeping a
// few blocks ahead, and posts the block to the worklet, which plays the blocks in order (silence if
// one comes late). Where a worklet cannot run (an insecure page, an old browser) the real node is used.
(function () {
  var Context = typeof AudioContext !== 'undefined' ? AudioContext : null;
  if (!Context || typeof AudioWorkletNode === 'undefined' || !Context.prototype.createScriptProcessor) {
    return;
  }
  // Blocks made ahead of the one playing: at 1024 frames each about 70 ms, which covers a slow frame.
  var kAhead = 3;
  var kProcessor = [
    'class BlockhopOutput extends AudioWorkletProcessor {',
    '  constructor() {',
    '    super();',
    '    this.blocks = [];',
    '    this.at = 0;',
    '    this.port.onmessage = (event) => { this.blocks.push(event.data); };',
    '  }',
    '  process(inputs, outputs) {',
    '    const out = outputs[0];',
    '    const frames = out[0].length;',
    '    let written = 0;',
    '    while (written < frames && this.blocks.length > 0) {',
    '      const block = this.blocks[0];',
    '      const count = Math.min(frames - written, block[0].length - this.at);',
    '      for (let c = 0; c < out.length; ++c) {',
    '        out[c].set(block[Math.min(c, block.length - 1)].subarray(this.at, this.at + count), written);',
    '      }',
    '      written += count;',
    '      this.at += count;',
    '      if (this.at >= block[0].length) {',
    '        this.blocks.shift();',
    '        this.at = 0;',
    '        this.port.postMessage(0);',
    '      }',
    '    }',
    '    return true;',
    '  }',
    '}',
    "registerProcessor('blockhop-output', BlockhopOutput);",
  ].join('\n');
  var moduleUrl = null;
  var original = Context.prototype.createScriptProcessor;

  Context.prototype.createScriptProcessor = function (bufferSize, inputs, outputs) {
    var context = this;
    var channels = outputs || 2;
    var frames = bufferSize || 1024;
    var destination = null;
    var real = null;
    var queued = 0;
    var node = {
      onaudioprocess: null,
      connect: function (target) {
        destination = target;
        if (real) {
          real.connect(target);
        }
      },
      disconnect: function () {
        destination = null;
        if (real) {
          real.disconnect();
        }
      },
    };
    function Fill() {
      while (real && real.port && queued < kAhead && node.onaudioprocess) {
        var block = [];
        for (var c = 0; c < channels; ++c) {
          block.push(new Float32Array(frames));
        }
        node.onaudioprocess({
          outputBuffer: {
            numberOfChannels: channels,
            length: frames,
            sampleRate: context.sampleRate,
            getChannelData: function (c) { return block[c]; },
          },
        });
        real.port.postMessage(block, block.map(function (samples) { return samples.buffer; }));
        ++queued;
      }
    }
    function Use(made) {
      real = made;
      if (destination) {
        real.connect(destination);
      }
    }
    function Fallback() {
      var processor = original.call(context, bufferSize, inputs, outputs);
      processor.onaudioprocess = function (event) {
        if (node.onaudioprocess) {
          node.onaudioprocess(event);
        }
      };
      Use(processor);
    }
    if (!moduleUrl) {
      moduleUrl = URL.createObjectURL(new Blob([kProcessor], { type: 'text/javascript' }));
    }
    context.audioWorklet.addModule(moduleUrl).then(function () {
      var worklet = new AudioWorkletNode(context, 'blockhop-output', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [channels],
      });
      worklet.port.onmessage = function () {
        --queued;
        Fill();
      };
      Use(worklet);
      Fill();
    }, Fallback);
    return node;
  };
})();
