/*
 * Builds the window, renderer, font and scene renderer, plugs them into the engine's global
 * services and drives them frame by frame. Open creates the pieces in order of dependence and ends
 * in Reinstall, which does the plugging in. Frame polls, syncs size and quality and ticks the
 * engine; Present then swaps the buffers. The installed flags record which services were taken
 * over, so the destructor resets only those.
 */
#include "engine/platform/glfw/DesktopRuntime.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

#include "engine/Engine.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/gl/GLRenderer.h"
#include "engine/platform/glfw/GlfwInput.h"
#include "engine/platform/openal/OpenALAudioBackend.h"
#include "engine/render/Font.h"
#include "engine/render/GraphicsQuality.h"
#include "engine/render/Screen.h"
#include "engine/ui/FontTextMetrics.h"
#include "engine/view/SceneRenderer.h"

namespace td::engine {

std::unique_ptr<DesktopRuntime> DesktopRuntime::Open(const DesktopRuntimeOptions& options,
                                                     std::string& error) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps allocations in its own globals; once the GL dispatch unloads the driver at exit
    // the leak checker no longer sees them referenced and reports them. Keep it loaded.
    dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    // The results are ignored, so a machine without these libraries just goes on.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
#endif
    // An early return below destroys a half-built runtime. The destructor copes, because the flags
    // are still false and the missing pieces are null.
    std::unique_ptr<DesktopRuntime> runtime(new DesktopRuntime());
    runtime->window_ = Window::Open(options.window, error);
    if (!runtime->window_) return nullptr;
    // Window::Open has left its GL context current, so it must come before anything that makes GL
    // objects.
    runtime->renderer_ = GLRenderer::Create(error);
    if (!runtime->renderer_) return nullptr;

    runtime->options_ = options;
    if (const std::optional<QualityLevel> saved = GraphicsQuality::Saved()) GraphicsQuality::Set(*saved);
    std::string fontError;
    runtime->font_ = Font::LoadDefault(options.fontBakeSize, fontError);
    if (runtime->font_) {
        runtime->metrics_ = std::make_unique<FontTextMetrics>(*runtime->font_);
    } else {
        Log::Warning("RENDER: " + fontError + "; interface text is not drawn");
    }
    // The font pointer is null when loading failed.
    runtime->scene_ = std::make_unique<SceneRenderer>(*runtime->renderer_, runtime->font_.get());
    runtime->Reinstall();
    return runtime;
}

void DesktopRuntime::Reinstall() {
    scene_->Detach();
    scene_->Attach();
    // Without a font the current TextMetrics stays as it was.
    if (metrics_) TextMetrics::SetCurrent(metrics_.get());
    if (options_.windowInput) {
        Input::SetBackend(std::make_unique<GlfwInput>(*window_));
        installedInput_ = true;
    }
    if (options_.audio) {
        audioDevice_ = OpenALAudioBackend::InstallOrFallBack(options_.audioDevice);
        installedAudio_ = true;
    }
    SyncScreenSize();
}

DesktopRuntime::~DesktopRuntime() {
    if (installedAudio_) AudioBackend::Install(nullptr);
    if (installedInput_) Input::SetBackend(nullptr);
    // Metrics that someone else has installed since are left alone; only a pointer to the object
    // about to be destroyed is cleared.
    if (metrics_ && &TextMetrics::Current() == metrics_.get()) TextMetrics::SetCurrent(nullptr);
    // GL objects go while their context still exists.
    scene_.reset();
    renderer_.reset();
    window_.reset();
}

void DesktopRuntime::SyncScreenSize() {
    const glm::ivec2 size = window_->FramebufferSize();
    // A zero in either dimension would otherwise reach Screen as its resolution.
    if (size.x <= 0 || size.y <= 0) return;  // minimised: keep the last size
    Screen::SetResolution(size.x, size.y);
}

void DesktopRuntime::Frame(double realDeltaSeconds) {
    // With the window's input, Input polls the window at the start of the frame.
    if (!dynamic_cast<GlfwInput*>(Input::backend())) window_->PollEvents();
    SyncScreenSize();
    // Size and quality are set before the tick because the render hook draws inside it.
    renderer_->SetQuality(GraphicsQuality::For(GraphicsQuality::Level()));
    Engine::Tick(realDeltaSeconds);
}

void DesktopRuntime::Present() {
    // GL leaves the back buffer undefined after a swap, so a Screenshot has to be taken first.
    window_->SwapBuffers();
}

TextureData DesktopRuntime::Screenshot() const {
    return renderer_->ReadPixels();
}

}  // namespace td::engine
