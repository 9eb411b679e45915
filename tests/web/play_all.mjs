// Plays every experiment's screenshot script (docs/screens/viewN.script) in the browser build by real touches,
// each in a fresh phone-sized tab opened on its experiment, and says whether its final popup shows. A longer
// check than the browser test (about 5 minutes); not part of CI.
//   node tests/web/play_all.mjs [site]      (after scripts/web-build.sh and npm ci in tests/web)

import { readFileSync } from "node:fs";
import { join } from "node:path";
import { kRepoRoot, launch, openPage, play, scene, serve, visibleImages, waitForStart } from "./driver.mjs";

const site = process.argv[2] || join(kRepoRoot, "build-web/programs/web/site");
const server = await serve(site);
const browser = await launch();
let failed = 0;
try {
  for (let n = 1; n <= 10; ++n) {
    const tab = await openPage(browser, server.url + `?start=View_${n}&offline=no`);
    await waitForStart(tab.page);
    const script = readFileSync(join(kRepoRoot, `docs/screens/view${n}.script`), "utf8")
      .split("\n").filter((line) => !line.startsWith("shot")).join("\n");
    await play(tab, script, { name: `view${n}.script` });
    const drawn = (await visibleImages(tab.page)).map((s) => s.image);
    const shown = ["Final_Popup.png", "Popup_Menu.png", "Popup_Replay.png"].every((i) => drawn.includes(i));
    if (!shown) ++failed;
    console.log(`View_${n}: ${await scene(tab.page)}, final popup ${shown ? "shown" : "MISSING"}`);
    await tab.context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
process.exit(failed ? 1 : 0);
