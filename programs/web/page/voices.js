// The guide's voices, fetched apart from the asset pack as an experiment first needs them: the game names the
// experiment that opened and the folder of the language it speaks ("" or "it/"), and the files of that
// experiment the language's "Guide_Narration.plist" lists are fetched into the game's /assets, a few at a
// time, skipping those already there. A voice belongs to the experiment its text's key names first
// ("step_4_10", "finish_first_4": 4). The service worker keeps each one fetched, so the experiments played
// once speak offline; a voice that cannot be fetched is tried again when the browser is back online (the
// guide meanwhile shows its pages without it).

const kAtOnce = 4;
// Only the names the asset pack gives its voices: "narration_<key>.mp3", in a language's folder or not.
const kVoiceName = /^(?:[a-z]{2,3}\/)?narration_[A-Za-z0-9_]+\.mp3$/;

function voicesOf(Module, folder, experiment) {
  const index = "/assets/" + folder + "Guide_Narration.plist";
  let text;
  try {
    text = new TextDecoder().decode(Module.FS.readFile(index));
  } catch {
    console.warn("vexlora: no voice index " + index);
    return [];
  }
  // texts: { <text key>: { file: "...", seconds: ... } }
  const names = [];
  const texts = new DOMParser().parseFromString(text, "text/xml").querySelector("plist > dict > dict");
  for (const key of texts?.children ?? []) {
    if (key.tagName !== "key" || Number(/_(\d+)/.exec(key.textContent)?.[1]) !== experiment) continue;
    const entry = key.nextElementSibling;
    const fileKey = [...(entry?.children ?? [])].find((k) => k.tagName === "key" && k.textContent === "file");
    const value = fileKey?.nextElementSibling;
    const name = value?.tagName === "string" ? value.textContent : "";
    if (kVoiceName.test(name)) names.push(name);
    else console.warn("vexlora: not a voice's name in " + index + ": " + name.slice(0, 80));
  }
  return names;
}

const present = (Module, path) => Module.FS.analyzePath(path).exists;

export function fetchVoices(Module) {
  let wanted = null;  // the folder and experiment last named
  let running = false, again = false, warned = false;

  async function fetchOne(name) {
    const response = await fetch("voices/" + name);
    if (!response.ok) throw new Error("voices/" + name + ": " + response.status);
    const bytes = new Uint8Array(await response.arrayBuffer());
    const path = "/assets/" + name;
    Module.FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
    Module.FS.writeFile(path, bytes);
  }

  async function run() {
    if (running) return void (again = true);
    running = true;
    do {
      again = false;
      const asked = wanted;
      const left = voicesOf(Module, asked.folder, asked.experiment).filter((name) => !present(Module, "/assets/" + name));
      let failed = null;
      const worker = async () => {
        for (let name; wanted === asked && (name = left.shift()); )
          await fetchOne(name).catch((e) => (failed ??= e));
      };
      await Promise.all(Array.from({ length: kAtOnce }, worker));
      if (failed && !warned) {
        warned = true;
        console.warn("vexlora: some of the guide's voices cannot be fetched now (" + failed.message + ")");
      }
    } while (again);
    running = false;
  }

  addEventListener("online", () => wanted !== null && run());
  return (folder, experiment) => {
    wanted = { folder: String(folder), experiment };
    run();
  };
}
