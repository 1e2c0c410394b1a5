#pragma once
#include <utility>

#include <GL/glew.h>

// The reference programs' shaders: a program of one vertex and one fragment stage, linked;
// 0 when it does not link.
inline GLuint LinkMinimalProgram(const char* vertexSource, const char* fragmentSource)
{
    const GLuint program = glCreateProgram();
    for(const auto& stage : { std::pair<GLenum, const char*> { GL_VERTEX_SHADER, vertexSource },
                              { GL_FRAGMENT_SHADER, fragmentSource } })
    {
        const GLuint shader = glCreateShader(stage.first);
        glShaderSource(shader, 1, &stage.second, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if(linked != GL_TRUE)
    {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}
